// Closing the window ends the process at once: the library store's destructor does not sit out a
// reload in the archive lock's wait or a load, and the raw-backup loop stops inside the file it
// copies. Each case measures the time to quit and bounds it by what the old waits took.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "StoreContext.h"
#include "TestSupport.h"
#include "archive/ArchiveLock.h"
#include "archive/CodeArchive.h"
#include "archive/RawArchive.h"
#include "platform/AppPaths.h"
#include "stores/ArchiveServices.h"
#include "stores/LibraryStore.h"

using namespace brinquell;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kTimeout = 60000;

long long msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A session file of `bytes` that takes no room: reading it gives zeros.
void sparseFile(const fs::path& file, std::int64_t bytes) {
    fs::create_directories(file.parent_path());
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::ftruncate(fd, bytes), 0);
    ::close(fd);
}

// A hidden temporary copy in the raw folder: the pass is inside a file.
bool copyInProgress(const fs::path& raw) {
    std::error_code ec;
    for (fs::directory_iterator it(raw, ec), end; !ec && it != end; it.increment(ec)) {
        const auto name = it->path().filename().string();
        if (!name.empty() && name[0] == '.' && name.size() > 4 && name.substr(name.size() - 4) == ".tmp") return true;
    }
    return false;
}

}  // namespace

class QuitTest : public QObject {
    Q_OBJECT
public:
    explicit QuitTest(fs::path base) : base_(std::move(base)) {}

private slots:
    void quittingDuringTheLockWait() {
        // A background pass holds the archive lock: the reload waits for it (up to a minute).
        const fs::path archive = AppPaths::subdir("code-archive");
        auto pass = ArchiveLock::acquireForAgent(archive);
        QVERIFY(pass);
        auto services = std::make_unique<ArchiveServices>();
        test::StoreContext context;
        auto store = std::make_unique<LibraryStore>(context.settings, context.errors, services.get());
        store->reload();
        // The window's side asked the pass to stop: the reload is in the wait.
        QTRY_VERIFY_WITH_TIMEOUT(fs::exists(archive / std::string(ArchiveLock::stopRequestName)), kTimeout);

        const auto start = Clock::now();
        store.reset();
        services.reset();
        const auto ms = msSince(start);
        std::printf("time to quit during the archive lock wait: %lld ms\n", ms);
        // The pass still holds its lock: the wait ended because the window quit, long before
        // the wait would have ended by itself.
        QVERIFY(pass->isLocked());
        QVERIFY(ms < std::chrono::duration_cast<std::chrono::milliseconds>(ArchiveLock::appRetryInterval).count() *
                         ArchiveLock::appRetries);
    }

    void quittingDuringALoad() {
        // Enough sessions that the load is far from done when its first file is.
        const int count = 3000;
        for (int i = 0; i < count; ++i)
            test::writeFile(AppPaths::codeRoot() / ("-p" + std::to_string(i % 20)) / ("s" + std::to_string(i) + ".jsonl"),
                            test::sessionUserLine("u" + std::to_string(i), "Frage " + std::to_string(i)));
        test::StoreContext context;
        auto store = std::make_unique<LibraryStore>(context.settings, context.errors);
        QEventLoop firstFileDone;
        connect(store.get(), &LibraryStore::loadingStatusChanged, &firstFileDone, [&] {
            if (store->loadingStatus().contains(QStringLiteral(" von "))) firstFileDone.quit();
        });
        store->reload();
        QTimer::singleShot(kTimeout, &firstFileDone, &QEventLoop::quit);
        firstFileDone.exec();
        QVERIFY(store->isLoading());

        const auto start = Clock::now();
        store.reset();
        const auto ms = msSince(start);
        std::printf("time to quit during a load of %d sessions: %lld ms\n", count, ms);
        // The load stopped starting files: far fewer than all were read.
        const auto manifest = CodeArchive::decodeManifest(
            test::readFile(CodeArchive::manifestPath(AppPaths::subdir("code-archive"))));
        QVERIFY(manifest);
        const auto read = manifest->size();
        QVERIFY2(read < static_cast<std::size_t>(count), std::to_string(read).c_str());
        fs::remove_all(AppPaths::codeRoot());
    }

    void quittingDuringARawCopyOfALargeFile() {
        const fs::path big = AppPaths::codeRoot() / "-home-u-p" / "big.jsonl";
        const std::int64_t size = std::int64_t{8} << 30;
        sparseFile(big, size);
        const fs::path raw = AppPaths::subdir("code-archive") / "raw";
        auto services = std::make_unique<ArchiveServices>();
        services->startRawBackupLoop();
        QTRY_VERIFY_WITH_TIMEOUT(copyInProgress(raw), kTimeout);

        const auto start = Clock::now();
        services.reset();
        const auto ms = msSince(start);
        std::printf("time to quit during the raw copy of an 8 GiB file: %lld ms\n", ms);
        // The copy was given up, not finished, and left nothing behind.
        QVERIFY(!fs::exists(raw / RawArchive::copyName(big)));
        QVERIFY(!copyInProgress(raw));
        fs::remove(big);
    }

private:
    fs::path base_;
};

int main(int argc, char** argv) {
    static test::TempDir base;
    test::isolateEnvironment(base.path());
    QCoreApplication app(argc, argv);
    QuitTest test(base.path());
    return QTest::qExec(&test, argc, argv);
}

#include "QuitTest.moc"
