#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "models/TranscriptModel.h"

namespace brinquell {

class AppState;
class CollectionStore;
class FavoritesStore;

// Star, collect and copy for the message rows of one shown conversation. One object serves
// every row of the list. It hands the stores' state to the transcript, whose rows read it as
// their `isFavorite` and `isCollected` roles and hear of a change only when their own mark
// changes; isFavorite/isCollected with `revision` serve row views without a transcript. The row id, not the message id, is the key in both stores, so
// each text block of an answer is starred and collected by itself.
class RowActions : public QObject {
    Q_OBJECT
    // The rows the actions are for; the favourite's fields and the conversation id come from it.
    Q_PROPERTY(brinquell::TranscriptModel* transcript READ transcript WRITE setTranscript NOTIFY transcriptChanged FINAL)
    // Counts the changes of the stores' state the rows show.
    Q_PROPERTY(int revision READ revision NOTIFY changed FINAL)

public:
    explicit RowActions(QObject* parent = nullptr);
    RowActions(FavoritesStore& favorites, CollectionStore& collections, AppState& appState,
               QObject* parent = nullptr);

    // Follows these stores from now on.
    void follow(FavoritesStore& favorites, CollectionStore& collections, AppState& appState);

    TranscriptModel* transcript() const { return transcript_; }
    void setTranscript(TranscriptModel* transcript);
    int revision() const { return revision_; }

    Q_INVOKABLE bool isFavorite(const QString& rowId) const;
    // In the active collection, as a message of the shown conversation.
    Q_INVOKABLE bool isCollected(const QString& rowId) const;

    // Stars the row, or takes its star away. Does nothing for a row the transcript lacks.
    Q_INVOKABLE void toggleFavorite(const QString& rowId);
    // Puts the row into the active collection or takes it out; either way the collection panel
    // opens, so the reader sees what happened.
    Q_INVOKABLE void toggleCollect(const QString& rowId);
    // The clipboard then holds exactly the row's text and nothing else.
    Q_INVOKABLE void copy(const QString& rowId);

    // The short date of a row's "date" role; empty when the row has none.
    Q_INVOKABLE QString dateText(const QVariant& date) const;

signals:
    void transcriptChanged();
    void changed();

private:
    void bump();
    // The starred and collected rows, to the transcript.
    void pushMarks();
    QString conversationId() const;
    // The row with exactly this id; -1 when the transcript has none.
    int rowOf(const QString& rowId) const;
    QString rowText(int row) const;

    QPointer<FavoritesStore> favorites_;
    QPointer<CollectionStore> collections_;
    QPointer<AppState> appState_;
    QPointer<TranscriptModel> transcript_;
    QMetaObject::Connection conversationConnection_;
    int revision_ = 0;
};

}  // namespace brinquell
