#include <gtest/gtest.h>

#include <fcntl.h>

#include <chrono>
#include <thread>

#include "TestSupport.h"
#include "archive/ArchiveLock.h"

namespace brinquell {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::TempDir;
using test::writeFile;

// flock locks of separate opens conflict within one process as they do between processes, so a
// window and a pass can meet here.
struct ArchiveLockFixture : ::testing::Test {
    TempDir tmp;
    fs::path dir = tmp / "code-archive";
    fs::path request = dir / "stop-request";
    void SetUp() override { fs::create_directories(dir); }
};

TEST_F(ArchiveLockFixture, APassTakesTheLockAloneAndClearsAStaleStopRequest) {
    writeFile(request, "");
    auto pass = ArchiveLock::acquireForAgent(dir);
    ASSERT_TRUE(pass);
    EXPECT_FALSE(ArchiveLock::stopRequested(dir));
    EXPECT_TRUE(fs::exists(dir / "gui.lock"));
    // A child process never inherits the lock.
    EXPECT_TRUE(::fcntl(pass->fd(), F_GETFD) & FD_CLOEXEC);

    EXPECT_FALSE(ArchiveLock::acquireForAgent(dir));  // two passes never run together
    ArchiveLock::AppSide window;
    window.acquire(dir, 2, 1ms);
    EXPECT_TRUE(window.hasDescriptor());
    EXPECT_FALSE(window.isLocked());
    EXPECT_FALSE(ArchiveLock::stopRequested(dir));  // removed after the wait

    // The window tried once; it does not try again in this process.
    pass.reset();
    window.acquire(dir, 2, 1ms);
    EXPECT_FALSE(window.isLocked());
}

TEST_F(ArchiveLockFixture, WindowsShareTheLockAndKeepPassesOut) {
    ArchiveLock::AppSide first, second;
    first.acquire(dir);
    second.acquire(dir);
    EXPECT_TRUE(first.isLocked());
    EXPECT_TRUE(second.isLocked());
    EXPECT_FALSE(ArchiveLock::acquireForAgent(dir));
    EXPECT_FALSE(ArchiveLock::stopRequested(dir));
}

TEST_F(ArchiveLockFixture, AWindowAsksARunningPassToStopAndTakesOverWhenItEnds) {
    auto pass = ArchiveLock::acquireForAgent(dir);
    ASSERT_TRUE(pass);
    ArchiveLock::AppSide window;
    std::thread waiting([&] { window.acquire(dir, 240, 5ms); });
    // The pass sees the request before its next file, finishes and lets go.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!ArchiveLock::stopRequested(dir) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(ArchiveLock::stopRequested(dir));
    pass.reset();
    waiting.join();
    EXPECT_TRUE(window.isLocked());
    EXPECT_FALSE(ArchiveLock::stopRequested(dir));
}

TEST_F(ArchiveLockFixture, ALockFileThatCannotBeOpenedIsTriedAgainLater) {
    fs::path missing = tmp / "not-yet";
    EXPECT_FALSE(ArchiveLock::acquireForAgent(missing));
    ArchiveLock::AppSide window;
    window.acquire(missing);
    EXPECT_FALSE(window.hasDescriptor());
    fs::create_directories(missing);
    window.acquire(missing);
    EXPECT_TRUE(window.isLocked());
}

}  // namespace
}  // namespace brinquell
