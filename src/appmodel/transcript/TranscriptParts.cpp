/*
 * Adapts the gallery, avatar and image store rules to Qt types; apart from the initial it keeps no
 * state, so shown names and their overflow text come from separate calls that match only for the
 * same list and limit.
 */
#include "transcript/TranscriptParts.h"

#include "images/Gallery.h"
#include "model/ImageStore.h"
#include "platform/AppPaths.h"
#include "texts/AvatarInitial.h"

namespace brinquell {

namespace {

// Zero or less gives an empty string, so a complete slice shows no count.
QString overflowOf(const Gallery::Slice& slice) {
    return slice.overflow > 0 ? Gallery::overflowText(slice.overflow) : QString();
}

}  // namespace

TranscriptParts::TranscriptParts(QObject* parent)
    : TranscriptParts(QString::fromStdString(AppPaths::userName()), parent) {}

// The namespace qualifier is needed: unqualified, the name would find the member getter. The
// initial is computed once, as its property is CONSTANT.
TranscriptParts::TranscriptParts(const QString& userName, QObject* parent)
    : QObject(parent), avatarInitial_(brinquell::avatarInitial(userName.toStdString())) {}

QStringList TranscriptParts::stripNames(const QStringList& names, int limit) const {
    return Gallery::strip(names, limit).shown;
}

QString TranscriptParts::stripOverflow(const QStringList& names, int limit) const {
    return overflowOf(Gallery::strip(names, limit));
}

QStringList TranscriptParts::groupThumbnails(const QStringList& images) const {
    return Gallery::collapsedGroup(images).shown;
}

// Slices by the same rule as groupThumbnails, so the count fits the images shown there.
QString TranscriptParts::groupOverflow(const QStringList& images) const {
    return overflowOf(Gallery::collapsedGroup(images));
}

int TranscriptParts::thumbnailPixels(qreal height) const { return Gallery::thumbnailPixels(height); }

qreal TranscriptParts::thumbnailRadius(qreal height) const { return Gallery::thumbnailRadius(height); }

bool TranscriptParts::isStoredName(const QString& name) const { return ImageStore::isStoredName(name.toStdString()); }

}  // namespace brinquell
