// The library store's two hooks into the archive, both kept by the one ArchiveServices object of
// the process: the window's side of the archive lock at the first reload, and the raw-backup
// loop that copies the session files at once and then every three hours, started once however
// often the store reloads.
#include <QCoreApplication>
#include <QTest>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "StoreContext.h"
#include "TestSupport.h"
#include "platform/AppPaths.h"
#include "archive/ArchiveLock.h"
#include "archive/RawArchive.h"
#include "stores/ArchiveServices.h"
#include "stores/LibraryStore.h"

using namespace brinquell;
namespace fs = std::filesystem;

namespace {

constexpr int kTimeout = 20000;

std::string sessionLine(const std::string& text) {
    return R"({"parentUuid":null,"uuid":"u1","type":"user","sessionId":"s","cwd":"/home/u/p",)"
           R"("timestamp":"2026-03-01T10:00:00Z","message":{"role":"user","content":")" + text + "\"}}\n";
}

}  // namespace

class RawBackupStoreHooksTest : public QObject {
    Q_OBJECT
public:
    explicit RawBackupStoreHooksTest(fs::path base) : base_(std::move(base)) {}

private slots:
    void firstReloadHoldsTheLockAndCopiesAtOnceLaterReloadsStartNoSecondLoop() {
        fs::path projects = base_ / "home" / ".claude" / "projects";
        fs::path first = projects / "-home-u-p" / "first.jsonl";
        test::writeFile(first, sessionLine("Erste Frage"));
        fs::path raw = AppPaths::subdir("code-archive") / "raw";

        ArchiveServices services;
        test::StoreContext context;
        LibraryStore store(context.settings, context.errors, &services);
        store.reload();
        QTRY_VERIFY_WITH_TIMEOUT(!store.isLoading(), kTimeout);

        // A background pass now finds the window's shared lock.
        QVERIFY(!ArchiveLock::acquireForAgent(AppPaths::subdir("code-archive")));

        fs::path copy = raw / RawArchive::copyName(first);
        QTRY_VERIFY_WITH_TIMEOUT(fs::exists(copy) && RawArchive::loadManifest(raw).count(first.string()), kTimeout);
        QCOMPARE(RawArchive::decompress(test::readFile(copy)), test::readFile(first));

        // A second reload copies nothing itself and keeps the one loop: the next pass is three
        // hours away.
        fs::path second = projects / "-home-u-p" / "second.jsonl";
        test::writeFile(second, sessionLine("Zweite Frage"));
        store.reload();
        QTRY_VERIFY_WITH_TIMEOUT(!store.isLoading(), kTimeout);
        QVERIFY(services.rawBackupLoopStarted());
        QVERIFY(!fs::exists(raw / RawArchive::copyName(second)));
        QVERIFY(!ArchiveLock::acquireForAgent(AppPaths::subdir("code-archive")));
    }

    // A raw folder that refuses every copy is one message, with its cause, not one per file.
    void failedRawCopiesAreReportedOncePerCause() {
        fs::path projects = base_ / "home" / ".claude" / "projects";
        for (const char* name : {"a", "b", "c"})
            test::writeFile(projects / "-home-u-q" / (std::string(name) + ".jsonl"), sessionLine("Frage"));
        fs::path raw = AppPaths::subdir("code-archive") / "raw";
        fs::remove_all(raw);
        test::writeFile(raw, "kein Ordner");

        ArchiveServices services;
        test::StoreContext context;
        LibraryStore store(context.settings, context.errors, &services);
        store.reload();
        QTRY_VERIFY_WITH_TIMEOUT(!context.errors.current().isEmpty(), kTimeout);
        QCOMPARE(context.errors.current(),
                 QString::fromUtf8("Rohkopien ließen sich nicht sichern: ") + QString::fromUtf8(std::strerror(ENOTDIR)));
        context.errors.dismiss();
        QCoreApplication::processEvents();
        QVERIFY(context.errors.current().isEmpty());
        fs::remove(raw);
    }

private:
    fs::path base_;
};

int main(int argc, char** argv) {
    static test::TempDir base;
    test::isolateEnvironment(base.path());
    QCoreApplication app(argc, argv);
    RawBackupStoreHooksTest test(base.path());
    return QTest::qExec(&test, argc, argv);
}

#include "RawBackupStoreHooksTest.moc"
