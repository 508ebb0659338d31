#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "archive/RawArchive.h"
#include "models/TranscriptModel.h"
#include "transcript/TranscriptPositioner.h"

namespace brinquell {

class AppState;
class CollectionStore;
class Dialogs;
class ErrorQueue;
class LibraryStore;
class SessionRestore;
class Settings;

// The state behind the view of one shown conversation: its rows and search matches (the
// transcript), where its column stands (the positioner), the row that is marked for a moment, and
// the header's actions (put the session back, save it as Markdown,
// collect it whole). It follows the library: a newer value of the conversation (a live session
// that grew, an archived flag that changed) reaches the rows in place; the library's query is
// matched against the rows.
//
// It also decides where the column goes: once the rows are laid out, to the scroll target that
// another screen asked for, else to the first search match; to the first match of every new
// query; to a scroll target when one is set later; to the match a step of the navigator reaches
// (the match's own line, centred); along with a growing session while the reader is at its
// bottom. The view hands its list to the positioner and binds; it decides nothing.
//
// The view makes one per conversation id: another conversation gets a new one, which starts
// afresh.
class ConversationScreenModel : public QObject {
    Q_OBJECT
    // FINAL: QML reads them through typed properties, which the QML compiler takes as they are.
    Q_PROPERTY(QString conversationId READ conversationId WRITE setConversationId NOTIFY conversationIdChanged FINAL)
    Q_PROPERTY(brinquell::TranscriptModel* transcript READ transcript CONSTANT FINAL)
    // The rows stand: the library held the conversation and the rows were built from it.
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged FINAL)
    Q_PROPERTY(bool isArchived READ isArchived NOTIFY isArchivedChanged FINAL)
    // A raw copy was found for putting the session back, and no put-back has succeeded since.
    Q_PROPERTY(bool canPutBack READ canPutBack NOTIFY canPutBackChanged FINAL)
    // A put-back runs; another press does nothing meanwhile.
    Q_PROPERTY(bool puttingBack READ puttingBack NOTIFY puttingBackChanged FINAL)
    // The active collection holds the conversation whole.
    Q_PROPERTY(bool isCollected READ isCollected NOTIFY isCollectedChanged FINAL)
    // The row marked for a moment after a jump; empty for none.
    Q_PROPERTY(QString flashRow READ flashRow NOTIFY flashRowChanged FINAL)
    // The transcript's header texts and search state, as the view and its header read them.
    Q_PROPERTY(QString title READ title NOTIFY conversationChanged FINAL)
    Q_PROPERTY(QString metaLine READ metaLine NOTIFY conversationChanged FINAL)
    Q_PROPERTY(bool queryHasTerms READ queryHasTerms NOTIFY matchesChanged FINAL)
    Q_PROPERTY(int matchCount READ matchCount NOTIFY matchesChanged FINAL)
    Q_PROPERTY(QString matchText READ matchText NOTIFY matchesChanged FINAL)
    Q_PROPERTY(int currentMatchRow READ currentMatchRow NOTIFY matchesChanged FINAL)
    Q_PROPERTY(bool currentMatchIsActivity READ currentMatchIsActivity NOTIFY matchesChanged FINAL)
    Q_PROPERTY(brinquell::TranscriptPositioner* positioner READ positioner CONSTANT FINAL)

public:
    // How long a jumped-to row stays marked.
    static constexpr int kFlashMs = 1600;

    explicit ConversationScreenModel(QObject* parent = nullptr);
    ~ConversationScreenModel() override;

    // Follows these from now on. `rawDir`: the raw archive's folder; `saveFolder`: where the
    // Markdown chooser opens.
    void follow(LibraryStore& library, CollectionStore& collections, AppState& appState, Dialogs& dialogs,
                ErrorQueue& errors, const std::filesystem::path& rawDir, std::filesystem::path saveFolder);

    // Where "showActivity" is switched on when a match lies in a hidden tool group.
    void setSettings(Settings* settings);

    QString conversationId() const { return conversationId_; }
    // Set once by the view that makes the screen.
    void setConversationId(const QString& id);

    TranscriptModel* transcript() const { return transcript_.get(); }
    bool loaded() const { return transcript_->conversation() != nullptr; }
    bool isArchived() const { return loaded() && transcript_->conversation()->isArchived; }
    bool canPutBack() const { return isArchived() && rawEntry_.has_value(); }
    bool puttingBack() const;
    bool isCollected() const { return isCollected_; }
    QString flashRow() const { return flashRow_; }
    // The conversation's title as the header shows it, isolated (SessionText).
    QString title() const;
    QString metaLine() const { return transcript_->metaLine(); }
    bool queryHasTerms() const { return transcript_->queryHasTerms(); }
    int matchCount() const { return transcript_->matchCount(); }
    QString matchText() const { return transcript_->matchText(); }
    int currentMatchRow() const { return transcript_->currentMatchRow(); }
    bool currentMatchIsActivity() const { return transcript_->currentMatchIsActivity(); }

    TranscriptPositioner* positioner() const { return positioner_; }

    // Moves the current match by `delta`, with wrap-around, and brings it into view, marked.
    // With one match the current match stays where it is, and so does the view.
    Q_INVOKABLE void step(int delta);
    // Brings the current match into view (its line centred) and marks its row; a match in a
    // hidden tool group switches the tool rows on first.
    Q_INVOKABLE void jumpToMatch();

    // The id of the row at `row`; empty outside the rows.
    Q_INVOKABLE QString rowIdAt(int row) const;

    // "Zurücklegen": the session file written back from its raw copy, after the user agreed;
    // the button goes once it worked.
    Q_INVOKABLE void putBack();
    // "Markdown": the whole conversation saved where the user chooses.
    Q_INVOKABLE void saveMarkdown();
    // "Sammeln"/"Gesammelt": the conversation whole into the active collection, or out of it;
    // either way the collection panel opens.
    Q_INVOKABLE void toggleCollect();
    // Marks the row at once; kFlashMs later the mark goes, unless another row was marked since.
    Q_INVOKABLE void flash(const QString& rowId);
    Q_INVOKABLE void flashRowAt(int row);
    // The row the app state's scroll target names, which is then cleared; -1 (and the target
    // stays) when it names no row.
    Q_INVOKABLE int takeScrollTarget();
    // Follows the app state's scroll target when it names a row of this conversation, which is
    // the one selected: its first block centred, marked.
    Q_INVOKABLE void followScrollTarget();

    // Runs `clear` on the main thread after `ms` milliseconds; a test replaces it to run the
    // flash marks' ends when it chooses.
    using Schedule = std::function<void(int ms, std::function<void()> clear)>;
    void setScheduleForTesting(Schedule schedule) { schedule_ = std::move(schedule); }

    // Tests only: the raw-copy lookup and the put-back's copy go to `dispatch`.
    void setRestoreDispatchForTesting(WorkQueue::Dispatch dispatch);

signals:
    void conversationIdChanged();
    void loadedChanged();
    void isArchivedChanged();
    void canPutBackChanged();
    void puttingBackChanged();
    void isCollectedChanged();
    void flashRowChanged();
    // "Markdown" wrote the conversation to `path`.
    void markdownSaved(const QString& path);
    void conversationChanged();
    // The matches, the current one or the query they are for changed.
    void matchesChanged();
    // A new query's matches are in (not sent for a live update).
    void queryMatched();
    // Around a newer value of the shown conversation: the view notes whether it was at the
    // bottom before the rows change, and follows the bottom after.
    void aboutToGrow();
    void grew();

private:
    // The library's value of the conversation, when it differs from the one shown.
    void followLibrary();
    void updateCollected();
    void lookUpRawEntry();
    void setFlashRow(const QString& rowId);

    // The rows are laid out for the first time: to the scroll target, else to the first match.
    void rowsLaidOut();
    // Tells the header what the value shown offers now (archived, a raw copy to put back).
    void updateShownFlags();

    std::unique_ptr<TranscriptModel> transcript_ = std::make_unique<TranscriptModel>();
    TranscriptPositioner* positioner_ = new TranscriptPositioner(this);
    QPointer<Settings> settings_;
    QPointer<LibraryStore> library_;
    QPointer<CollectionStore> collections_;
    QPointer<AppState> appState_;
    Dialogs* dialogs_ = nullptr;
    QPointer<ErrorQueue> errors_;
    std::unique_ptr<SessionRestore> restore_;
    std::filesystem::path saveFolder_;

    QString conversationId_;
    // What the shown value is told apart by: messages, last update, blocks of the last message.
    std::string liveKey_;
    std::optional<RawArchive::Entry> rawEntry_;
    bool lookedUp_ = false;
    bool loadedSent_ = false;
    bool archived_ = false;
    bool canPutBack_ = false;
    bool isCollected_ = false;
    QString flashRow_;
    Schedule schedule_;
};

}  // namespace brinquell
