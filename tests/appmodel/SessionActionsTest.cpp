/*
 * Tests three flows: putting an archived session file back where it came from and offering the
 * command that resumes it, looking up a session's archived copy, and exporting a chat as Markdown.
 * A put-back asks first, then posts the copy as a job, and ends with a second question or an error
 * message and a callback that gets true or false. ScriptedDialogs takes its answers from lists
 * filled beforehand and records what was asked. Where the moment of the copy matters, HeldJobs
 * takes the worker's place and nothing runs until runAll(). Results of posted jobs are awaited
 * with the QTRY_ macros.
 */
#include <QTextBoundaryFinder>
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "TestSupport.h"
#include "archive/RawArchive.h"
#include "flows/MarkdownExport.h"
#include "flows/ScriptedDialogs.h"
#include "flows/SessionRestore.h"
#include "foundation/Files.h"
#include "model/TranscriptFormatter.h"
#include "stores/ErrorQueue.h"

using namespace brinquell;
namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

namespace {

// A session file with `folder` as its working folder, copied into the raw archive and then
// deleted, as Claude Code's cleanup leaves it.
struct ArchivedSession {
    // Has to stay the first member, because raw is initialised from it.
    TempDir tmp;
    fs::path raw = tmp / "raw";
    fs::path file;
    std::string bytes;
    RawArchive::Entry entry;

    // The id becomes the file's base name, and from there the id in the resume command.
    explicit ArchivedSession(const std::string& folder, const std::string& id = "1f0e-42") {
        file = tmp / "projects" / "p" / (id + ".jsonl");
        // The folder goes into the JSON unescaped, so it must hold no double quote or backslash.
        // The cwd value is where the resume command's folder comes from.
        bytes = "{\"type\":\"user\",\"cwd\":\"" + folder + "\",\"message\":{\"content\":\"hallo\"}}\n";
        writeFile(file, bytes);
        auto st = statFile(file);
        // Has to run while the file still exists, since its time and size are read and its content
        // is copied.
        RawArchive::sync({{file, st->modified, st->size}}, raw, {});
        entry = *RawArchive::entry(file.filename().string(), raw);
        fs::remove(file);
    }
};

// Runs the jobs a flow posts when the test says so.
struct HeldJobs {
    std::vector<std::function<void()>> jobs;
    // The returned function holds a pointer to this object, so HeldJobs must stay in place and
    // alive as long as a flow may post.
    WorkQueue::Dispatch dispatch() {
        return [this](std::function<void()> job) { jobs.push_back(std::move(job)); };
    }
    void runAll() {
        // The list is moved out before the loop, so a job that posts another one does not change
        // the vector being walked. The new job waits for the next runAll().
        auto now = std::move(jobs);
        jobs.clear();
        for (auto& job : now) job();
    }
};

}  // namespace

// A slot whose name ends in _data supplies the rows for the slot of the same name, which QtTest
// then runs once per row.
class SessionActionsTest : public QObject {
    Q_OBJECT

private slots:
    void putBackConfirmedWritesTheFileAndCopiesTheCommand() {
        // The folder holds an apostrophe and a space, so the command at the end shows whether
        // quoting works.
        ArchivedSession s("/home/u/it's here");
        ScriptedDialogs dialogs;
        // Each answer is the index of the pressed button in that question's buttons list.
        dialogs.answers = {0, 0};  // "Zurücklegen", then "Befehl kopieren"
        SessionRestore restore(dialogs, s.raw);
        QGuiApplication::clipboard()->setText("vorher");

        std::optional<bool> result;
        QVERIFY(restore.run(s.entry, [&](bool ok) { result = ok; }));
        QTRY_VERIFY(result.has_value());
        QVERIFY(*result);
        QVERIFY(!restore.running());
        QCOMPARE(readFile(s.file), s.bytes);

        QCOMPARE(dialogs.questions.size(), std::size_t(2));
        QCOMPARE(dialogs.questions[0].title, QString::fromUtf8("Session an Claude Code zurückgeben?"));
        QVERIFY(dialogs.questions[0].message.contains(QString::fromStdString(s.file.string())));
        QCOMPARE(dialogs.questions[0].buttons, (QStringList{QString::fromUtf8("Zurücklegen"), "Abbrechen"}));
        // Within single quotes a shell has no escape for an apostrophe, so it is written as '\'':
        // close the quotes, add an escaped apostrophe, open them again. The id has only plain
        // characters and stays unquoted.
        const QString command = QStringLiteral("cd '/home/u/it'\\''s here' && claude --resume 1f0e-42");
        QCOMPARE(dialogs.questions[1].title, QStringLiteral("Session zurückgelegt"));
        QCOMPARE(dialogs.questions[1].message,
                 QStringLiteral("Im Terminal fortsetzen mit:\n") + SessionRestore::shownCommand(command));
        QCOMPARE(dialogs.questions[1].buttons, (QStringList{"Befehl kopieren", "Fertig"}));
        // The clipboard gets the plain command, not the shown form, whose invisible characters
        // would end up in the terminal.
        QCOMPARE(QGuiApplication::clipboard()->text(), command);
    }

    void doneLeavesTheClipboardAlone() {
        ArchivedSession s("/w");
        ScriptedDialogs dialogs;
        dialogs.answers = {0, 1};  // "Zurücklegen", then "Fertig"
        SessionRestore restore(dialogs, s.raw);
        QGuiApplication::clipboard()->setText("vorher");
        std::optional<bool> result;
        restore.run(s.entry, [&](bool ok) { result = ok; });
        QTRY_VERIFY(result.has_value());
        QVERIFY(*result);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("vorher"));
    }

    void resumeCommandQuotesForAPosixShell_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "s1" << "/home/u/p" << "cd '/home/u/p' && claude --resume s1";
        // The second apostrophe ends the path, so its reopened quote is closed at once and the
        // part ends in '\'''.
        QTest::newRow("apostrophes") << "s1" << "/a'b'" << "cd '/a'\\''b'\\''' && claude --resume s1";
        // Inside single quotes the shell expands neither $(...), backticks nor ~, so the folder
        // needs no further escaping.
        QTest::newRow("shell characters stay literal") << "s1" << "/x $(rm -rf ~); `id` \"q\""
                                                       << "cd '/x $(rm -rf ~); `id` \"q\"' && claude --resume s1";
        // A null QString, unlike an empty one, becomes nullopt in the test and leaves out the cd
        // part.
        QTest::newRow("no folder") << "s1" << QString() << "claude --resume s1";
        QTest::newRow("a file name that is no plain id") << "x; rm -rf ~'s" << QString()
                                                         << "claude --resume 'x; rm -rf ~'\\''s'";
    }

    void resumeCommandQuotesForAPosixShell() {
        QFETCH(QString, id);
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        std::optional<std::string> f;
        if (!folder.isNull()) f = folder.toStdString();
        QCOMPARE(SessionRestore::resumeCommand(id, f), expected);
    }

    // The dialog's command wraps only at its spaces: never inside "--resume", an id or a path.
    void theShownCommandBreaksOnlyAtSpaces_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("id with hyphens") << "claude --resume 7a6b5c4d-3e2f-4a1b-9c8d-7e6f5a4b3c2d";
        QTest::newRow("folder") << "cd '/home/u/mein-projekt/a.b' && claude --resume s-1";
        QTest::newRow("quoted apostrophe") << "cd '/a'\\''b' && claude --resume 'x; rm -rf ~'\\''s'";
        // The emoji takes two UTF-16 units. A joiner put between them would split the character.
        QTest::newRow("wide characters") << QString::fromUtf8("cd '/home/ü/\U0001F600-x' && claude --resume a-b");
    }

    void theShownCommandBreaksOnlyAtSpaces() {
        QFETCH(QString, command);
        const QString shown = SessionRestore::shownCommand(command);
        QString back = shown;
        // U+2060 is the word joiner, which is invisible and forbids a line break beside it. Taking
        // it out must give back the command, so nothing else may be added or lost.
        back.remove(QChar(0x2060));
        QCOMPARE(back, command);
        QTextBoundaryFinder lines(QTextBoundaryFinder::Line, shown);
        // Walks the places where Unicode rules allow a line break. The end of the text is left
        // out, as it is no wrap, and toNextBoundary() returns -1 once there is none left. The
        // character before each break has to be a space.
        for (qsizetype at = lines.toNextBoundary(); at > 0 && at < shown.size(); at = lines.toNextBoundary())
            QVERIFY2(shown.at(at - 1) == u' ', qPrintable(command.left(int(at))));
    }

    void cancelledWritesNothing() {
        ArchivedSession s("/w");
        ScriptedDialogs dialogs;
        dialogs.answers = {1};  // "Abbrechen"
        SessionRestore restore(dialogs, s.raw);
        std::optional<bool> result;
        restore.run(s.entry, [&](bool ok) { result = ok; });
        // Compared without waiting: a cancelled question calls back before run() returns.
        QCOMPARE(result, std::optional<bool>(false));
        QVERIFY(!fs::exists(s.file));
        QCOMPARE(dialogs.questions.size(), std::size_t(1));
        QVERIFY(!restore.running());
    }

    void failuresAreShownAndLeaveTheTargetAlone_data() {
        QTest::addColumn<bool>("occupied");
        QTest::newRow("target exists") << true;
        QTest::newRow("copy missing") << false;
    }

    void failuresAreShownAndLeaveTheTargetAlone() {
        QFETCH(bool, occupied);
        ArchivedSession s("/w");
        QString expected;
        if (occupied) {
            // Something new now lies where the session was, and its content must survive the
            // attempt.
            writeFile(s.file, "neu");
            expected = QString::fromUtf8("Am ursprünglichen Ort liegt schon eine Datei (%1). Brinquell überschreibt sie nicht.")
                           .arg(QString::fromStdString(s.file.string()));
        } else {
            // The entry still names the copy, but the file behind it is gone.
            fs::remove(s.raw / s.entry.file);
            expected = QString::fromUtf8("Die gesicherte Kopie fehlt im Archiv.");
        }
        ScriptedDialogs dialogs;
        // One answer is enough, because a failure shows a message and not the second question.
        dialogs.answers = {0};
        SessionRestore restore(dialogs, s.raw);
        std::optional<bool> result;
        restore.run(s.entry, [&](bool ok) { result = ok; });
        QTRY_VERIFY(result.has_value());
        QVERIFY(!*result);
        QCOMPARE(dialogs.messages.size(), std::size_t(1));
        QCOMPARE(dialogs.messages[0].first, QStringLiteral("Zurücklegen nicht möglich"));
        QCOMPARE(dialogs.messages[0].second, expected);
        if (occupied) QCOMPARE(readFile(s.file), std::string("neu"));
        else QVERIFY(!fs::exists(s.file));
        QVERIFY(!restore.running());
    }

    void describeNamesEveryError() {
        using K = RawArchive::RestoreError::Kind;
        // writeFailed carries a detail that is appended after the colon; unreadable stands without
        // one.
        QCOMPARE(SessionRestore::describe(RawArchive::RestoreError(K::writeFailed, "kein Platz")),
                 QString::fromUtf8("Die Datei ließ sich nicht anlegen: kein Platz"));
        QCOMPARE(SessionRestore::describe(RawArchive::RestoreError(K::unreadable)),
                 QString::fromUtf8("Die gesicherte Kopie lässt sich nicht entpacken."));
    }

    void theCopyRunsOffTheMainThreadAndASecondRequestDoesNothing() {
        ArchivedSession s("/w");
        ScriptedDialogs dialogs;
        dialogs.answers = {0, 1, 0, 1};
        SessionRestore restore(dialogs, s.raw);
        HeldJobs held;
        restore.setDispatchForTesting(held.dispatch());
        QSignalSpy running(&restore, &SessionRestore::runningChanged);

        int calls = 0;
        QVERIFY(restore.run(s.entry, [&](bool) { ++calls; }));
        // Confirmed; the copy waits for the worker, nothing is written on the main thread.
        QCOMPARE(held.jobs.size(), std::size_t(1));
        // running() is already true while the job only waits, and this is what turns the second
        // request away.
        QVERIFY(restore.running());
        QVERIFY(!fs::exists(s.file));

        // The refused request returns false, asks nothing and posts nothing. Its callback is never
        // called either, as calls ends at 1 though both requests count into it.
        QVERIFY(!restore.run(s.entry, [&](bool) { ++calls; }));
        QCOMPARE(dialogs.questions.size(), std::size_t(1));
        QCOMPARE(held.jobs.size(), std::size_t(1));

        held.runAll();
        QTRY_COMPARE(calls, 1);
        QVERIFY(fs::exists(s.file));
        // One signal for the start and one for the end; the refused request adds none.
        QCOMPARE(running.count(), 2);
        QVERIFY(!restore.running());
    }

    // The chat is left while its session is being put back: the window must not wait for the
    // copy, and the copy still ends and tells whoever is still there.
    void leavingDuringAPutBackNeitherWaitsNorLosesTheResult() {
        ArchivedSession s("/w");
        ScriptedDialogs dialogs;
        dialogs.answers = {0, 1};
        HeldJobs held;
        std::optional<bool> result;
        // Held by pointer so that the test can destroy the flow while its copy is still pending.
        auto restore = std::make_unique<SessionRestore>(dialogs, s.raw);
        restore->setDispatchForTesting(held.dispatch());
        QVERIFY(restore->run(s.entry, [&](bool ok) { result = ok; }));
        QCOMPARE(held.jobs.size(), std::size_t(1));

        // Should leaving wait for the copy, this runs it after a long while so that the test
        // ends (and fails) instead of hanging.
        std::mutex mutex;
        std::condition_variable cv;
        bool left = false, hadToRunTheCopy = false;
        std::thread rescue([&] {
            std::unique_lock lock(mutex);
            // The predicate is checked before sleeping and after each wake-up, so a notification
            // sent before this thread waits is not lost. True means the main thread got past
            // reset() in time.
            if (cv.wait_for(lock, std::chrono::seconds(30), [&] { return left; })) return;
            hadToRunTheCopy = true;
            held.runAll();
        });
        // Must return although the copy has not run. If it blocked, the thread above would run the
        // job after 30 seconds and set hadToRunTheCopy.
        restore.reset();
        {
            std::lock_guard lock(mutex);
            left = true;
        }
        cv.notify_all();
        // Joined before hadToRunTheCopy is read and the jobs are used again, so the two threads
        // never touch them at the same time.
        rescue.join();
        QVERIFY(!hadToRunTheCopy);

        // The flow is gone by now, so the job can rely only on what it holds itself, and it still
        // has to write the file and deliver the result.
        held.runAll();
        QTRY_VERIFY(result.has_value());
        QVERIFY(*result);
        QCOMPARE(readFile(s.file), s.bytes);
    }

    void rawCopyLookup() {
        ArchivedSession s("/w", "abc");
        ScriptedDialogs dialogs;
        SessionRestore restore(dialogs, s.raw);
        HeldJobs held;
        restore.setDispatchForTesting(held.dispatch());

        std::vector<std::optional<RawArchive::Entry>> found;
        auto record = [&](std::optional<RawArchive::Entry> e) { found.push_back(std::move(e)); };

        // Not archived, or not a session: none at once, without touching the archive.
        restore.findEntry("code:abc", false, record);
        // Each call lacks one condition: the first has the "code:" prefix but false for archived,
        // this one has true but another prefix.
        restore.findEntry("ai:abc", true, record);
        QCOMPARE(found.size(), std::size_t(2));
        QVERIFY(!found[0] && !found[1]);
        QVERIFY(held.jobs.empty());

        restore.findEntry("code:abc", true, record);
        QCOMPARE(held.jobs.size(), std::size_t(1));
        held.runAll();
        QTRY_COMPARE(found.size(), std::size_t(3));
        QCOMPARE(found[2], std::optional<RawArchive::Entry>(s.entry));

        // An older lookup that ends after a newer one was asked for is dropped.
        restore.findEntry("code:abc", true, record);
        // Both lookups wait when runAll() starts, and the count goes from 3 to 4, not to 5. The id
        // has no copy, so the empty result shows that the newer lookup is the one that answered.
        restore.findEntry("code:missing", true, record);
        held.runAll();
        QTRY_COMPARE(found.size(), std::size_t(4));
        QCOMPARE(found[3], std::optional<RawArchive::Entry>());
    }

    void proposedName_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        // The slash and the colon each become a hyphen, while the space stays.
        QTest::newRow("slashes and colons") << "a/b: c" << "a-b- c.md";
        QTest::newRow("empty") << "" << ".md";
        // 90 characters become 80, and the extension is not counted. The limit is not in UTF-8
        // bytes, of which each ä takes two.
        QTest::newRow("cut to 80 characters") << QString(90, QChar(u'ä')) << QString(80, QChar(u'ä')) + ".md";
        // After 79 x, the e with its combining accent is the 80th character and only the z is
        // dropped. Counting UTF-16 units would cut between the e and its accent.
        QTest::newRow("a cluster stays whole") << QString(79, 'x') + QString::fromUtf8("e\u0301z") << QString(79, 'x') + QString::fromUtf8("e\u0301.md");
    }

    void proposedName() {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        QCOMPARE(MarkdownExport::proposedName(title.toStdString()), expected);
    }

    void markdownExportWritesTheFormattersText() {
        TempDir tmp;
        auto c = std::make_shared<Conversation>();
        c->title = "Plan: v2/v3";
        ChatMessage m;
        m.id = "p1";
        m.blocks.push_back(MessageBlock::makeText("Wie weiter?"));
        c->messages.push_back(m);

        ScriptedDialogs dialogs;
        ErrorQueue errors;
        const fs::path target = tmp / "out.md";
        // The target already exists, so the export has to replace its content.
        writeFile(target, "alt");
        dialogs.chosenPaths = {target};
        std::vector<fs::path> told;
        // Checked right afterwards without waiting, because this save is finished when the call
        // returns.
        MarkdownExport::save(dialogs, errors, c, tmp.path(), [&](const fs::path& file) { told.push_back(file); });
        QCOMPARE(told, std::vector<fs::path>{target});  // the written file is told, for the notice
        QCOMPARE(dialogs.saveRequests.size(), std::size_t(1));
        QCOMPARE(dialogs.saveRequests[0].suggestedName, QStringLiteral("Plan- v2-v3.md"));
        QCOMPARE(readFile(target), TranscriptFormatter::format(*c));
        QVERIFY(errors.current().isEmpty());
        // Nothing but the file: no temporary left beside it.
        QCOMPARE(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 1);

        // Cancelled: nothing written.
        dialogs.chosenPaths.clear();
        // The file is removed first so that a write after the cancelled dialog would show. The
        // empty list of paths stands for cancelling.
        fs::remove(target);
        MarkdownExport::save(dialogs, errors, c, tmp.path());
        QVERIFY(!fs::exists(target));
    }

    // An exported file is the user's: made as the umask makes new files, not kept private.
    void markdownExportFollowsTheUmask() {
        TempDir tmp;
        auto c = std::make_shared<Conversation>();
        c->title = "x";
        ScriptedDialogs dialogs;
        ErrorQueue errors;
        const mode_t previous = ::umask(022);
        // 022 gives 0644, 002 gives 0664 and 077 gives 0600. A mode fixed at 0644 would pass the
        // first and fail the others.
        for (mode_t mask : {mode_t(022), mode_t(002), mode_t(077)}) {
            ::umask(mask);
            const fs::path target = tmp / ("out-" + std::to_string(mask) + ".md");
            dialogs.chosenPaths = {target};
            MarkdownExport::save(dialogs, errors, c, tmp.path());
            QCOMPARE(fs::status(target).permissions(), fs::perms(0666 & ~mask));
        }
        ::umask(previous);
        QVERIFY(errors.current().isEmpty());
    }

    void aFailedMarkdownSaveIsReported() {
        TempDir tmp;
        auto c = std::make_shared<Conversation>();
        c->title = "x";
        ScriptedDialogs dialogs;
        ErrorQueue errors;
        dialogs.chosenPaths = {tmp / "no-such-folder" / "x.md"};
        // Has to stay false: the callback is for a written file only, and a failure goes to the
        // error queue instead.
        bool told = false;
        MarkdownExport::save(dialogs, errors, c, tmp.path(), [&](const fs::path&) { told = true; });
        QVERIFY(!told);
        QVERIFY(errors.current().startsWith(QString::fromUtf8("Die Markdown-Datei ließ sich nicht sichern: ")));
        // The export must not create the missing parent folder to make the save work.
        QVERIFY(!fs::exists(tmp / "no-such-folder"));
    }
};

// The main() made here also creates the application object, which the clipboard and the event loop
// behind the QTRY_ macros need.
QTEST_MAIN(SessionActionsTest)
#include "SessionActionsTest.moc"
