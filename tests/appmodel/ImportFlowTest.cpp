/*
 * Takes claude.ai exports through the drop target, the chooser and the store's own import call,
 * and checks what LibraryStore holds afterwards. ScriptedDialogs answers in place of a real
 * chooser and records what it was asked. Imports end some time after the call that starts them, so
 * the tests wait for the chats, the signal or the error. All tests share one temporary folder, so
 * the number of kept exports is compared with a count taken earlier in the same test.
 */
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include "WindowFixture.h"
#include "StoreContext.h"
#include "TestSupport.h"
#include "flows/ImportPanel.h"
#include "flows/ScriptedDialogs.h"
#include "platform/AppPaths.h"
#include "stores/LibraryStore.h"
#include "stores/Notices.h"

using namespace brinquell;
namespace fs = std::filesystem;

namespace {

QUrl fileUrl(const fs::path& p) { return QUrl::fromLocalFile(QString::fromStdString(p.string())); }

// Counts the entries directly inside the exports folder. If the folder does not exist yet, ec is
// set and the loop does not start, so the result is 0 rather than an exception.
std::size_t exportCount() {
    std::size_t n = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator(AppPaths::support() / "exports", ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        ++n;
    return n;
}

}  // namespace

class ImportFlowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempDir> base_;

    // True once each of the ids is in the library. Other chats may be there too, so a test that
    // forbids one has to check for it separately.
    static bool holds(LibraryStore& library, const std::vector<std::string>& ids) {
        for (const auto& id : ids)
            if (!library.conversations().count(id)) return false;
        return true;
    }

private slots:
    void initTestCase() {
        base_ = std::make_unique<test::TempDir>();
        // Has to come before the first store or AppPaths call, so that they work in the temporary
        // folder and not in the real home folder.
        test::isolateEnvironment(base_->path());
        fs::create_directories(base_->path() / "home" / "Downloads");
    }

    void dropImportsOnlyTheFirstFile() {
        test::StoreContext context;
        LibraryStore library(context.settings, context.errors);
        const auto before = exportCount();
        QVERIFY(!ImportPanel::drop({}, library));  // nothing to drop: refused
        QCOMPARE(exportCount(), before);

        auto first = test::writeClaudeAIExport(base_->path() / "drop-a", 1, "Zuerst");
        auto second = test::writeClaudeAIExport(base_->path() / "drop-b", 1, "Danach");
        // The result only says that the drop was accepted. The import itself goes on afterwards.
        QVERIFY(ImportPanel::drop({fileUrl(base_->path() / "drop-a"), fileUrl(base_->path() / "drop-b")}, library));
        QTRY_VERIFY_WITH_TIMEOUT(holds(library, first), 30000);
        // Loading has to be over before the second export is looked for. Until then its absence
        // would only mean that it had not arrived yet.
        QTRY_VERIFY_WITH_TIMEOUT(!library.isLoading(), 30000);
        QVERIFY(!library.conversations().count(second[0]));
        QCOMPARE(exportCount(), before + 1);
        QVERIFY(library.lastError().isEmpty());
    }

    void aDroppedFileOfAnotherKindEndsInTheError() {
        test::StoreContext context;
        LibraryStore library(context.settings, context.errors);
        const fs::path notes = base_->path() / "notizen.txt";
        test::writeFile(notes, "Kein Export");
        QSignalSpy error(&library, &LibraryStore::lastErrorChanged);
        // Accepted as well, though the import is bound to fail: the failure shows up later in
        // lastError, not in the result of drop.
        QVERIFY(ImportPanel::drop({fileUrl(notes)}, library));
        QTRY_VERIFY_WITH_TIMEOUT(!library.lastError().isEmpty(), 30000);
        QCOMPARE(error.count(), 1);
        // The drop target does not judge the kind: a non-file URL is accepted and ignored.
        QVERIFY(ImportPanel::drop({QUrl(QStringLiteral("https://example.invalid/x.zip"))}, library));
        QVERIFY(!ImportPanel::droppedFile({QUrl(QStringLiteral("https://example.invalid/x.zip"))}));
    }

    void thePanelAsksInDownloadsAndImportsTheChoice() {
        test::StoreContext context;
        LibraryStore library(context.settings, context.errors);
        ScriptedDialogs dialogs;
        const auto before = exportCount();

        // No path has been scripted, which counts as cancelling. The request is recorded all the
        // same and can be examined.
        ImportPanel::run(dialogs, library);  // cancelled: nothing happens
        QCOMPARE(dialogs.openRequests.size(), std::size_t(1));
        const auto& request = dialogs.openRequests.front();
        QCOMPARE(request.title, QStringLiteral("claude.ai-Datenexport auswählen"));
        QCOMPARE(request.message, QStringLiteral("ZIP-Datei, entpackten Ordner oder conversations.json auswählen"));
        QCOMPARE(request.folder, base_->path() / "home" / "Downloads");
        QVERIFY(request.files && request.folders);
        QCOMPARE(exportCount(), before);
        QVERIFY(!library.isLoading());

        auto ids = test::writeClaudeAIExport(base_->path() / "panel", 2, "Gewählt");
        // The file inside the unpacked folder, one of the three forms that the chooser's message
        // names.
        dialogs.chosenPaths.push_back(base_->path() / "panel" / "conversations.json");
        QSignalSpy imported(&library, &LibraryStore::imported);
        ImportPanel::run(dialogs, library);
        QTRY_VERIFY_WITH_TIMEOUT(holds(library, ids), 30000);
        // The number of chats the import brought, for the word to the user.
        QCOMPARE(imported.count(), 1);
        // The signal's first argument is the number of new chats, here the 2 that the export was
        // written with.
        QCOMPARE(imported.at(0).at(0).toInt(), 2);
        QCOMPARE(exportCount(), before + 1);

        // Without a downloads folder the chooser starts in the home folder.
        const fs::path downloads = base_->path() / "home" / "Downloads";
        fs::rename(downloads, base_->path() / "home" / "Downloads-away");
        ImportPanel::run(dialogs, library);
        // Put back before the comparison, because a failing QCOMPARE leaves the test at once and
        // later tests need the downloads folder.
        fs::rename(base_->path() / "home" / "Downloads-away", downloads);
        QCOMPARE(dialogs.openRequests.back().folder, base_->path() / "home");
    }

    // The same export again adds no copy and brings no chat: the word to the user says that
    // the chats were already there, not that one was imported.
    void theSameExportAgainKeepsNoCopyAndSaysTheChatsWereThere() {
        test::StoreContext context;
        LibraryStore library(context.settings, context.errors);
        auto ids = test::writeClaudeAIExport(base_->path() / "zweimal", 1, "Zweimal");
        QSignalSpy imported(&library, &LibraryStore::imported);
        library.importClaudeAIExport(base_->path() / "zweimal");
        QTRY_VERIFY_WITH_TIMEOUT(holds(library, ids), 30000);
        // The count is taken only after the first import has ended, so that the copy it keeps is
        // already included.
        QTRY_VERIFY_WITH_TIMEOUT(!library.isLoading(), 30000);
        const auto before = exportCount();
        // The same export by another path: first the folder, now the file inside it. It is still
        // recognised as already present.
        library.importClaudeAIExport(base_->path() / "zweimal" / "conversations.json");
        // The chats have been there since the first import, so waiting for their ids would return
        // at once. Only the second signal shows that the repeated import has ended.
        QTRY_COMPARE_WITH_TIMEOUT(imported.count(), 2, 30000);
        QCOMPARE(imported.at(0).at(0).toInt(), 1);
        QCOMPARE(imported.at(1).at(0).toInt(), 0);
        QCOMPARE(exportCount(), before);
        QVERIFY(library.lastError().isEmpty());

        Notices notices;
        // The three wordings: no new chat, the singular, and the plural with its number.
        const std::pair<int, QString> words[] = {{0, QStringLiteral("Alle Chats waren schon da")},
                                                 {1, QStringLiteral("1 Chat importiert")},
                                                 {3, QStringLiteral("3 Chats importiert")}};
        for (const auto& [count, text] : words) {
            notices.showImported(count);
            QCOMPARE(notices.current(), text);
        }
    }

    // "Entpackten Ordner wählen …": a chooser for folders alone, for desktops whose chooser
    // offers files or folders but not both; the folder goes to the import as it is.
    void theFolderEntryAsksForAFolderAndImportsIt() {
        test::StoreContext context;
        LibraryStore library(context.settings, context.errors);
        ScriptedDialogs dialogs;
        const auto before = exportCount();
        auto ids = test::writeClaudeAIExport(base_->path() / "entpackt", 1, "Ordner");
        // The answer has to be in place before the call, since the dialog is asked straight away.
        dialogs.chosenPaths.push_back(base_->path() / "entpackt");
        ImportPanel::runForFolder(dialogs, library);
        QCOMPARE(dialogs.openRequests.size(), std::size_t(1));
        const auto& request = dialogs.openRequests.front();
        // The other entry, ImportPanel::run, asks for both files and folders; this one must ask
        // for folders alone.
        QVERIFY(request.folders && !request.files);
        QVERIFY(request.nameFilters.isEmpty());
        QCOMPARE(request.title, QStringLiteral("Entpackten Ordner wählen"));
        QVERIFY(!request.message.isEmpty());
        QCOMPARE(request.folder, base_->path() / "home" / "Downloads");
        QTRY_VERIFY_WITH_TIMEOUT(holds(library, ids), 30000);
        QCOMPARE(exportCount(), before + 1);
    }
};

// The dialogs are scripted and no window is shown, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(ImportFlowTest)
#include "ImportFlowTest.moc"
