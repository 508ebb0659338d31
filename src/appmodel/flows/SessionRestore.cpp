/*
 * Runs the put-back of a session as a chain of callbacks: run() asks, copy() restores the file in
 * a posted job, and finish() shows the result on the main thread and offers the command to resume.
 * running_ is set before the first question and cleared when the last dialog closes or the user
 * declines, so it spans the whole chain. Jobs carry copies of their data and a weak pointer to
 * this object, which is looked at only on the main thread. findEntry() is a separate lookup that
 * uses the same posting and its own generation counter.
 */
#include "flows/SessionRestore.h"

#include <QTextBoundaryFinder>
#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include "base/QtValues.h"
#include "flows/Dialogs.h"
#include "foundation/SystemError.h"
#include "foundation/Text.h"
#include "texts/SessionText.h"

namespace brinquell {

// What the job hands to finish(). written is set only when the restore succeeded; otherwise error
// holds the text to show. folder can be empty even after a success.
struct SessionRestore::Outcome {
    std::optional<std::filesystem::path> written;
    std::optional<std::string> folder;
    QString error;
};

// The cast gives null for dialogs that are not a QObject; copy() then relies on this object alone
// to tell whether they still exist.
SessionRestore::SessionRestore(Dialogs& dialogs, std::filesystem::path rawDir, QObject* parent)
    : QObject(parent), dialogs_(dialogs), rawDir_(std::move(rawDir)), dialogsObject_(dynamic_cast<QObject*>(&dialogs)) {}

SessionRestore::~SessionRestore() = default;

// The job may run after this object is destroyed, so callers must not capture this or a reference
// to a member in it.
void SessionRestore::post(std::function<void()> job) {
    if (dispatch_) dispatch_(std::move(job));
    else QThreadPool::globalInstance()->start(std::move(job));
}

namespace {

// Runs `body` on the main thread; the application object is the one receiver that outlives
// every flow.
void onMainThread(std::function<void()> body) {
    // Queued even when called on the main thread, so the body runs from the event loop and not
    // inside the caller.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(body), Qt::QueuedConnection);
}

}  // namespace

QString SessionRestore::describe(const RawArchive::RestoreError& error) { return qtv::str(error.message()); }

namespace {

// Inside single quotes the shell takes everything literally except the quote itself, which is
// closed, escaped and reopened.
QString shellQuoted(const QString& word) {
    // The word it's becomes 'it'\''s'.
    QString inner = word;
    inner.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

// Session ids are UUIDs; a file name with anything else in it is quoted, so that pasting the
// command never runs a part of a name.
bool isPlainWord(const QString& word) {
    // An empty word has to be quoted, or it would vanish from the command line.
    if (word.isEmpty()) return false;
    for (QChar c : word) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                           c == u'-' || c == u'_' || c == u'.';
        if (!plain) return false;
    }
    return true;
}

}  // namespace

QString SessionRestore::resumeCommand(const QString& sessionId, const std::optional<std::string>& folder) {
    const QString command = QStringLiteral("claude --resume ") + (isPlainWord(sessionId) ? sessionId : shellQuoted(sessionId));
    if (!folder) return command;
    // With && the resume command runs only if the change of folder succeeded.
    return QStringLiteral("cd ") + shellQuoted(qtv::str(*folder)) + QStringLiteral(" && ") + command;
}

QString SessionRestore::shownCommand(const QString& command) {
    constexpr QChar kWordJoiner(0x2060);
    QString shown;
    // At most one joiner goes before each character, so twice the length is enough.
    shown.reserve(command.size() * 2);
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, command);
    for (qsizetype i = 0; i < command.size(); ++i) {
        lines.setPosition(i);
        // A boundary at i means the line could break before character i. In "a-b" that is before
        // b, which gets a joiner; after a space none is added, so the line can still wrap there. A
        // low surrogate is skipped because a joiner would tear its pair apart.
        if (i > 0 && lines.isAtBoundary() && command.at(i - 1) != u' ' && !command.at(i).isLowSurrogate())
            shown += kWordJoiner;
        shown += command.at(i);
    }
    return shown;
}

bool SessionRestore::run(const RawArchive::Entry& entry, std::function<void(bool)> done) {
    if (running_) return false;
    // Set before the question is shown, so a second request is refused while the first still waits
    // for its answer.
    setRunning(true);
    Dialogs::Question question;
    question.title = tr("Session an Claude Code zurückgeben?");
    question.message = tr("Brinquell legt die gesicherte Datei wieder an ihren ursprünglichen Ort:\n%1\n\n"
                          "Danach lässt sich die Session mit „claude --resume“ fortsetzen. Eine vorhandene Datei "
                          "wird nie überschrieben.")
                           .arg(SessionText::isolated(entry.source));
    question.buttons = {tr("Zurücklegen"), tr("Abbrechen")};
    QPointer<SessionRestore> self(this);
    dialogs_.ask(question, [self, entry, done](std::optional<int> answer) {
        // Nothing has been written at this point; if the object is gone, the flow ends here
        // without calling done.
        if (!self) return;
        // A dismissed question holds no value, which also compares unequal to 0, so it counts as a
        // refusal.
        if (answer != 0) {
            self->setRunning(false);
            if (done) done(false);
            return;
        }
        self->copy(entry, done);
    });
    return true;
}

void SessionRestore::copy(const RawArchive::Entry& entry, std::function<void(bool)> done) {
    // Nothing of this object is touched off the main thread; who is still there is asked when
    // the copy has ended.
    post([self = QPointer<SessionRestore>(this), dialogsObject = dialogsObject_, dialogs = &dialogs_, entry,
          rawDir = rawDir_, done] {
        // Nothing may leave the pool's thread: a copy that fails for any reason says so.
        Outcome outcome;
        try {
            outcome.written = RawArchive::restore(entry, rawDir);
        } catch (const RawArchive::RestoreError& e) {
            outcome.error = describe(e);
        } catch (const std::exception& e) {
            outcome.error = qtv::str(SystemError::message(e));
        }
        // A try block of its own: a failure here leaves written set, so the flow still ends as a
        // success and the command merely lacks the change of folder.
        try {
            if (outcome.written) outcome.folder = RawArchive::workingDirectory(*outcome.written);
        } catch (const std::exception&) {
            // The file is back; only the folder to resume in is not known.
        }
        onMainThread([self, dialogsObject, dialogs, outcome, done] {
            // While this object exists, the dialogs it refers to are taken to exist as well; after
            // that only the weak pointer to them can tell. If both are null, finish() shows
            // nothing and only calls done.
            Dialogs* alive = self || dialogsObject ? dialogs : nullptr;
            finish(self, alive, outcome, done);
        });
    });
}

void SessionRestore::finish(QPointer<SessionRestore> self, Dialogs* dialogs, const Outcome& outcome,
                            std::function<void(bool)> done) {
    if (!dialogs) {
        if (done) done(outcome.written.has_value());
        return;
    }
    if (!outcome.written) {
        // running_ stays true until the message is closed, so no new put-back starts behind it.
        dialogs->showMessage(tr("Zurücklegen nicht möglich"), outcome.error, [self, done] {
            if (self) self->setRunning(false);
            if (done) done(false);
        });
        return;
    }
    // The file name without its extension is the session id: abc.jsonl gives abc.
    const QString command = resumeCommand(qtv::str(outcome.written->stem().string()), outcome.folder);
    Dialogs::Question question;
    question.title = tr("Session zurückgelegt");
    question.message = tr("Im Terminal fortsetzen mit:\n%1").arg(shownCommand(command));
    question.buttons = {tr("Befehl kopieren"), tr("Fertig")};
    dialogs->ask(question, [self, command, done](std::optional<int> answer) {
        // Only ever copied for the user to run; the program never runs it.
        if (answer == 0) {
            QClipboard* clipboard = QGuiApplication::clipboard();
            clipboard->clear();
            clipboard->setText(command);
        }
        if (self) self->setRunning(false);
        // True whichever button was pressed, and also when the question was dismissed, because the
        // file is already back.
        if (done) done(true);
    });
}

void SessionRestore::findEntry(const std::string& conversationId, bool isArchived,
                               std::function<void(std::optional<RawArchive::Entry>)> found) {
    // Raised before the early return, so a conversation without a lookup also cancels the answer
    // of one still under way.
    const quint64 generation = ++lookupGeneration_;
    constexpr std::string_view prefix = "code:";
    if (!isArchived || !text::startsWith(conversationId, prefix)) {
        if (found) found(std::nullopt);
        return;
    }
    // The id code:abc leads to the file name abc.jsonl.
    const std::string fileName = conversationId.substr(prefix.size()) + ".jsonl";
    post([self = QPointer<SessionRestore>(this), generation, fileName, rawDir = rawDir_, found] {
        auto entry = RawArchive::entry(fileName, rawDir);
        onMainThread([self, generation, entry, found] {
            // A superseded lookup ends silently: its found is not called, not even with nothing.
            if (self && generation == self->lookupGeneration_ && found) found(entry);
        });
    });
}

void SessionRestore::setRunning(bool running) {
    // The signal goes out only on a real change.
    if (running_ == running) return;
    running_ = running;
    emit runningChanged();
}

}  // namespace brinquell
