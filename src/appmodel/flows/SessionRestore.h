#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "archive/RawArchive.h"
#include "stores/WorkQueue.h"

namespace brinquell {

class Dialogs;

// Putting a deleted Claude Code session back from its raw copy: confirm, write the copy back
// to where the session file was (never over a file), then offer the command that resumes it.
// The copy is written off the main thread; while one put-back runs, another request does
// nothing. The object may go at any time (the chat is left): nothing waits for the copy, which
// goes on, and its result still reaches `done` and, while they exist, the dialogs.
class SessionRestore : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    // `rawDir`: the raw archive's folder.
    SessionRestore(Dialogs& dialogs, std::filesystem::path rawDir, QObject* parent = nullptr);
    ~SessionRestore() override;  // does not wait for the copy or a lookup

    // The message for a failed put-back.
    static QString describe(const RawArchive::RestoreError& error);
    // "claude --resume <id>", preceded by a change into `folder` quoted for a POSIX shell.
    static QString resumeCommand(const QString& sessionId, const std::optional<std::string>& folder);
    // The command as the dialog shows it: a word joiner wherever a line could break other than
    // at a space, so that "--resume" or an id is never cut at its hyphens. Copied is the command.
    static QString shownCommand(const QString& command);

    // Starts the flow for `entry`; `done` hears whether the session file was written back.
    // Returns false, and does nothing else, while a put-back runs.
    bool run(const RawArchive::Entry& entry, std::function<void(bool restored)> done = {});
    bool running() const { return running_; }

    // The raw copy a conversation's put-back button offers, looked up off the main thread:
    // `found` hears it on the main thread (nothing for a conversation that is not archived or
    // not a Claude Code session, or without a copy). A newer lookup supersedes an older one.
    void findEntry(const std::string& conversationId, bool isArchived,
                   std::function<void(std::optional<RawArchive::Entry>)> found);

    // Tests only: the copy and the lookups go to `dispatch` instead of the pool.
    void setDispatchForTesting(WorkQueue::Dispatch dispatch) { dispatch_ = std::move(dispatch); }

signals:
    void runningChanged();

private:
    struct Outcome;
    void copy(const RawArchive::Entry& entry, std::function<void(bool)> done);
    // Shows the outcome and ends the flow; `self` may be gone by then, `dialogs` when they still exist
    // (nullptr otherwise).
    static void finish(QPointer<SessionRestore> self, Dialogs* dialogs, const Outcome& outcome,
                       std::function<void(bool)> done);
    void post(std::function<void()> job);
    void setRunning(bool running);

    Dialogs& dialogs_;
    std::filesystem::path rawDir_;
    bool running_ = false;
    quint64 lookupGeneration_ = 0;
    // Whether the dialogs still exist when a copy ends after this object went: known only for
    // dialogs that are QObjects (the window's are).
    QPointer<QObject> dialogsObject_;
    WorkQueue::Dispatch dispatch_;
};

}  // namespace brinquell
