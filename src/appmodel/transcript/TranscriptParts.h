#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace brinquell {

// The rules of the transcript's row views in the form QML binds to, so that the rows hold no
// logic of their own: the avatar's letter, which thumbnails a strip or a collapsed activity
// group shows and the "+N" beside them, and the size a thumbnail is decoded at.
class TranscriptParts : public QObject {
    Q_OBJECT
    // The letter in the avatar of a typed prompt, from the user's name.
    Q_PROPERTY(QString avatarInitial READ avatarInitial CONSTANT)

public:
    // From the user's name as the program knows it.
    explicit TranscriptParts(QObject* parent = nullptr);
    TranscriptParts(const QString& userName, QObject* parent);

    QString avatarInitial() const { return avatarInitial_; }

    Q_INVOKABLE QStringList stripNames(const QStringList& names, int limit) const;
    // "+N", or empty when nothing is left out.
    Q_INVOKABLE QString stripOverflow(const QStringList& names, int limit) const;
    Q_INVOKABLE QStringList groupThumbnails(const QStringList& images) const;
    Q_INVOKABLE QString groupOverflow(const QStringList& images) const;
    // The pixel size for the thumbnail provider, and the corner radius, of a thumbnail this high.
    Q_INVOKABLE int thumbnailPixels(qreal height) const;
    Q_INVOKABLE qreal thumbnailRadius(qreal height) const;
    // Whether a name may reach the image folder at all (the image store's own digest form).
    Q_INVOKABLE bool isStoredName(const QString& name) const;

private:
    QString avatarInitial_;
};

}  // namespace brinquell
