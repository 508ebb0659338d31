/*
 * Checks what can be done with a result text: copy it, save it through a file dialog, or hand it
 * to a desktop app or web page. The tests of the model build it over the shared scripted dialogs
 * and error queue and a launcher that only records; the last test runs the real entry lookup on a
 * made-up data folder. Paths put into chosenPaths decide where save() writes, and
 * waitForSavesForTesting() has to come before a look at the file. init() renews folder and dialogs
 * but not the error queue.
 */
#include <QSignalSpy>
#include <QClipboard>
#include <QDate>
#include <QGuiApplication>
#include <QTest>

#include <sys/stat.h>

#include <memory>

#include "StoreContext.h"
#include "TestSupport.h"
#include "screens/ResultActionsModel.h"
#include "flows/ScriptedDialogs.h"

using namespace brinquell;
namespace fs = std::filesystem;

namespace {

// Records what would have been started instead of starting it.
struct RecordingLauncher : DesktopLauncher {
    // Empty means no desktop app is installed, so openClaude() goes to the page without trying a
    // launch.
    std::optional<QString> entry;
    bool launchWorks = true;
    bool browserWorks = true;
    QStringList launched;
    QList<QUrl> opened;

    std::optional<QString> claudeDesktopEntry() const override { return entry; }
    bool launch(const QString& id) override {
        launched << id;
        return launchWorks;
    }
    bool openUrl(const QUrl& url) override {
        opened << url;
        return browserWorks;
    }
};

}  // namespace

class ResultActionsModelTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> dir_;
    ScriptedDialogs dialogs_;
    // Kept across the tests, so one that provokes an error has to dismiss it, or later checks for
    // an empty current() would fail.
    ErrorQueue errors_;

private slots:
    void init() {
        dir_ = std::make_unique<test::TempDir>();
        dialogs_ = ScriptedDialogs();
    }

    void copiesThePlainText() {
        ResultActionsModel actions(dialogs_, errors_, std::make_shared<RecordingLauncher>());
        actions.copy("# Titel\n\n**fett**");
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("# Titel\n\n**fett**"));
        // An empty text must replace the clipboard too, not leave the earlier text there.
        actions.copy("");
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }

    void savesAtomicallyWhereTheUserChose() {
        ResultActionsModel actions(dialogs_, errors_, std::make_shared<RecordingLauncher>());
        const fs::path target = dir_->path() / "Übergabe.md";
        test::writeFile(target, "alt");
        // Used up in order: the first save gets the target, the second gets nullopt, which stands
        // for a cancelled dialog.
        dialogs_.chosenPaths = {target, std::nullopt};
        QSignalSpy saved(&actions, &ResultActionsModel::saved);
        // The flag picks the suggested name: true gives "Uebergabe-<date>.md", false
        // "Prompt-<date>.md".
        actions.save("# Neu ✓", true);
        actions.waitForSavesForTesting();
        QCOMPARE(test::readFile(target), std::string("# Neu ✓"));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved.at(0).at(0).toString(), QString::fromStdString(target.string()));
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        QCOMPARE(dialogs_.saveRequests.at(0).suggestedName, "Uebergabe-" + today + ".md");

        // Cancelled: nothing is written.
        actions.save("verworfen", false);
        // Waited for here as well, so that a write started by mistake would be done before the
        // file is read.
        actions.waitForSavesForTesting();
        QCOMPARE(dialogs_.saveRequests.at(1).suggestedName, "Prompt-" + today + ".md");
        QCOMPARE(test::readFile(target), std::string("# Neu ✓"));
        QCOMPARE(errors_.current(), QString());
        // No temporary file is left beside it.
        QCOMPARE(std::distance(fs::directory_iterator(dir_->path()), fs::directory_iterator()), 1);
    }

    // A saved result is the user's file: made as the umask makes new files.
    void aSavedResultFollowsTheUmask() {
        ResultActionsModel actions(dialogs_, errors_, std::make_shared<RecordingLauncher>());
        // The umask belongs to the whole process, so the old one is kept and set again after the
        // loop.
        const mode_t previous = ::umask(022);
        for (mode_t mask : {mode_t(022), mode_t(077)}) {
            ::umask(mask);
            // The mask is printed in decimal, giving Ergebnis-18.md and Ergebnis-63.md. Separate
            // names make each save create a new file.
            const fs::path target = dir_->path() / ("Ergebnis-" + std::to_string(mask) + ".md");
            dialogs_.chosenPaths = {target};
            actions.save("Text", true);
            actions.waitForSavesForTesting();
            // 022 leaves 0644 and 077 leaves 0600.
            QCOMPARE(fs::status(target).permissions(), fs::perms(0666 & ~mask));
        }
        ::umask(previous);
        QCOMPARE(errors_.current(), QString());
    }

    void aFailedSaveIsReported() {
        ResultActionsModel actions(dialogs_, errors_, std::make_shared<RecordingLauncher>());
        // The folder "fehlt" is never created, so the write has to fail.
        const fs::path target = dir_->path() / "fehlt" / "Prompt.md";
        dialogs_.chosenPaths = {target};
        actions.save("Text", false);
        actions.waitForSavesForTesting();
        QVERIFY(!fs::exists(target));
        // Only the start is compared, because the reason for the failure follows it.
        QVERIFY2(errors_.current().startsWith("Die Datei „" + QString::fromStdString(target.string()) +
                                              "“ konnte nicht gesichert werden: "),
                 qPrintable(errors_.current()));
        errors_.dismiss();
    }

    void handsTheTextToTheDesktopAppOrTheNewChatPage() {
        auto launcher = std::make_shared<RecordingLauncher>();
        ResultActionsModel actions(dialogs_, errors_, launcher);

        actions.openClaude("ohne App");
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("ohne App"));
        QCOMPARE(launcher->opened, (QList<QUrl>{ResultActionsModel::kNewChatPage}));
        QVERIFY(launcher->launched.isEmpty());

        // The model shares this launcher, so the new entry counts from the next openClaude() on.
        launcher->entry = "com.anthropic.claudefordesktop.desktop";
        actions.openClaude("mit App");
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("mit App"));
        QCOMPARE(launcher->launched, (QStringList{"com.anthropic.claudefordesktop.desktop"}));
        // Still the one page from the first call: a launch that works opens no page.
        QCOMPARE(launcher->opened.size(), 1);

        // The entry is there but nothing could start it: the page instead.
        QSignalSpy missing(&actions, &ResultActionsModel::browserMissing);
        launcher->launchWorks = false;
        actions.openClaude("x");
        QCOMPARE(launcher->opened.size(), 2);
        QCOMPARE(missing.count(), 0);

        // Nor a browser: the text is still copied, and the user is told.
        launcher->browserWorks = false;
        actions.openClaude("nur kopiert");
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("nur kopiert"));
        QCOMPARE(missing.count(), 1);
    }

    void findsTheDesktopEntry() {
        const QByteArray oldHome = qgetenv("XDG_DATA_HOME"), oldDirs = qgetenv("XDG_DATA_DIRS");
        // Both variables point into the temporary folder, so apps installed on the machine cannot
        // change the result.
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((dir_->path() / "home").string()));
        qputenv("XDG_DATA_DIRS", QByteArray::fromStdString((dir_->path() / "system").string()));
        DesktopLauncher launcher;
        QCOMPARE(launcher.claudeDesktopEntry(), std::nullopt);
        test::writeFile(dir_->path() / "system" / "applications" / "claude-desktop.desktop", "[Desktop Entry]\n");
        QCOMPARE(launcher.claudeDesktopEntry(), std::optional<QString>("claude-desktop.desktop"));
        test::writeFile(dir_->path() / "home" / "applications" / "com.anthropic.claudefordesktop.desktop",
                        "[Desktop Entry]\n");
        // Both entries exist now, and the one below XDG_DATA_HOME is returned.
        QCOMPARE(launcher.claudeDesktopEntry(), std::optional<QString>("com.anthropic.claudefordesktop.desktop"));
        // A variable that was unset comes back empty, which the XDG rules treat the same.
        qputenv("XDG_DATA_HOME", oldHome);
        qputenv("XDG_DATA_DIRS", oldDirs);
    }
};

QTEST_MAIN(ResultActionsModelTest)
#include "ResultActionsModelTest.moc"
