/*
 * Stands between the stores and the transcript. Change signals of the stores and of the shown
 * conversation end in bump(), which works out the starred and collected rows afresh and hands them
 * to the transcript. The actions go the other way: they take a row id, look up what the store
 * needs to know about it, and toggle it there. The stores and the transcript are held by QPointer,
 * so they may be missing or go away first.
 */
#include "transcript/RowActions.h"

#include <QClipboard>
#include <QGuiApplication>

#include <unordered_set>

#include "models/TranscriptModel.h"
#include "theme/DateFormat.h"
#include "stores/AppState.h"
#include "stores/CollectionStore.h"
#include "stores/FavoritesStore.h"

namespace brinquell {

RowActions::RowActions(QObject* parent) : QObject(parent) {}

RowActions::RowActions(FavoritesStore& favorites, CollectionStore& collections, AppState& appState, QObject* parent)
    : QObject(parent) {
    follow(favorites, collections, appState);
}

void RowActions::follow(FavoritesStore& favorites, CollectionStore& collections, AppState& appState) {
    favorites_ = &favorites;
    collections_ = &collections;
    appState_ = &appState;
    connect(&favorites, &FavoritesStore::idsChanged, this, &RowActions::bump);
    // The active collection's items and which collection is active both decide "collected".
    connect(&collections, &CollectionStore::collectionsChanged, this, &RowActions::bump);
    connect(&collections, &CollectionStore::activeIdChanged, this, &RowActions::bump);
    // The signals tell of later changes only; this brings over what the stores hold already.
    bump();
}

void RowActions::setTranscript(TranscriptModel* transcript) {
    if (transcript_ == transcript) return;
    // Without this the former transcript would go on calling bump() whenever its conversation
    // changes. On the first call the connection is still empty, and disconnecting it has no
    // effect.
    disconnect(conversationConnection_);
    transcript_ = transcript;
    if (transcript)
        conversationConnection_ =
            connect(transcript, &TranscriptModel::conversationChanged, this, &RowActions::bump);
    emit transcriptChanged();
    bump();
}

// The marks go out before changed(), so whoever reads the transcript's roles on that signal finds
// the new ones.
void RowActions::bump() {
    ++revision_;
    pushMarks();
    emit changed();
}

// Hands over whole sets, not differences. A missing store or conversation gives empty ones. An
// item without messageIds gives whole = true and an empty set; one that lists two ids gives false
// and those two.
void RowActions::pushMarks() {
    if (!transcript_) return;
    std::unordered_set<std::string> favorites;
    if (favorites_) favorites.insert(favorites_->ids().begin(), favorites_->ids().end());
    transcript_->setFavoriteIds(std::move(favorites));

    bool whole = false;
    std::unordered_set<std::string> collected;
    const QString conversation = conversationId();
    if (collections_ && !conversation.isEmpty()) {
        const std::string id = conversation.toStdString();
        if (const ChatCollection* active = collections_->active()) {
            for (const auto& item : active->items) {
                if (item.conversationId != id) continue;
                // The first item of the conversation decides, as the store's own question does.
                if (!item.messageIds) whole = true;
                else collected.insert(item.messageIds->begin(), item.messageIds->end());
                break;
            }
        }
    }
    transcript_->setCollectedRows(whole, std::move(collected));
}

QString RowActions::conversationId() const {
    if (!transcript_ || !transcript_->conversation()) return {};
    return QString::fromStdString(transcript_->conversation()->id);
}

int RowActions::rowOf(const QString& rowId) const {
    if (!transcript_) return -1;
    // The model also answers a message id with the message's first row; only the row itself counts.
    const int at = transcript_->rowForTarget(rowId);
    if (at < 0 || QString::fromStdString(transcript_->rows()[static_cast<std::size_t>(at)].id) != rowId) return -1;
    return at;
}

// Uses transcript_ unchecked: pass only a row from rowOf() that is not negative, which implies a
// transcript.
QString RowActions::rowText(int row) const { return transcript_->rowText(row); }

bool RowActions::isFavorite(const QString& rowId) const { return favorites_ && favorites_->isFavorite(rowId); }

bool RowActions::isCollected(const QString& rowId) const {
    const QString conversation = conversationId();
    return collections_ && !conversation.isEmpty() && collections_->containsMessage(rowId, conversation);
}

void RowActions::toggleFavorite(const QString& rowId) {
    const int at = rowOf(rowId);
    if (!favorites_ || at < 0 || !transcript_->conversation()) return;
    const TranscriptRow& row = transcript_->rows()[static_cast<std::size_t>(at)];
    const Conversation& conversation = *transcript_->conversation();
    Favorite favorite;
    favorite.id = row.id;
    favorite.conversationId = conversation.id;
    favorite.messageId = row.messageId();
    favorite.role = row.role;
    favorite.text = rowText(at).toStdString();
    favorite.conversationTitle = conversation.title;
    favorite.source = conversation.source;
    favorite.messageDate = row.date;
    // The time of starring, beside the message's own date above.
    favorite.addedAt = Date::now();
    favorites_->toggle(favorite);
}

void RowActions::toggleCollect(const QString& rowId) {
    const QString conversation = conversationId();
    if (!collections_ || conversation.isEmpty()) return;
    collections_->toggle(rowId, conversation);
    if (appState_) appState_->setShowCollection(true);
}

void RowActions::copy(const QString& rowId) {
    const int at = rowOf(rowId);
    if (at >= 0) QGuiApplication::clipboard()->setText(rowText(at));
}

QString RowActions::dateText(const QVariant& date) const {
    const QDateTime d = date.toDateTime();
    return date.isValid() && d.isValid() ? DateFormat::shortDisplay(d) : QString();
}

}  // namespace brinquell
