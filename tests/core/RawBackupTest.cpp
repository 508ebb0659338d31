#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "TestSupport.h"
#include "archive/RawBackup.h"
#include "archive/RawBackupLoop.h"

namespace brinquell {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::readFile;
using test::TempDir;
using test::writeFile;

struct RawBackupFixture : ::testing::Test {
    TempDir tmp;
    fs::path root = tmp / "claude" / "projects";
    fs::path raw = tmp / "data" / "raw";
    Date now{std::floor(Date::now().seconds)};

    fs::path sessionAged(const std::string& name, double ageSeconds) {
        fs::path file = root / "-home-u-p" / name;
        writeFile(file, "{\"type\":\"user\"}\n");
        double unix = now.unixTime() - ageSeconds;
        timespec times[2] = {{static_cast<time_t>(unix), 0}, {static_cast<time_t>(unix), 0}};
        ::utimensat(AT_FDCWD, file.c_str(), times, 0);
        return file;
    }
};

TEST_F(RawBackupFixture, BeforeDeletionCopiesOnlyWhatClaudeCodeDeletesSoon) {
    sessionAged("young.jsonl", 19 * 86400.0);
    sessionAged("due.jsonl", 20 * 86400.0);
    sessionAged("old.jsonl", 40 * 86400.0);
    sessionAged("future.jsonl", -3600.0);

    auto r = RawBackup::sync(root, raw, RawBackup::Mode::beforeDeletion, now, {});
    EXPECT_EQ(r.copied, 2);
    EXPECT_TRUE(fs::exists(raw / "-home-u-p__due.jsonl.zlib"));
    EXPECT_FALSE(fs::exists(raw / "-home-u-p__young.jsonl.zlib"));

    // Claude Code's settings beside the projects folder: 5 days leaves no margin.
    writeFile(root.parent_path() / "settings.json", R"({"cleanupPeriodDays":5})");
    r = RawBackup::sync(root, raw, RawBackup::Mode::beforeDeletion, now, {});
    EXPECT_EQ(r.copied, 1);  // young.jsonl; the one dated after now stays out
    EXPECT_EQ(r.unchanged, 2);

    r = RawBackup::sync(root, raw, RawBackup::Mode::all, now, {});
    EXPECT_EQ(r.copied, 1);
    EXPECT_EQ(r.unchanged, 3);
}

TEST_F(RawBackupFixture, OffTouchesNothingAndEarlierCopiesStay) {
    sessionAged("a.jsonl", 0);
    EXPECT_EQ(RawBackup::sync(root, raw, RawBackup::Mode::off, now, {}), RawArchive::SyncResult{});
    EXPECT_FALSE(fs::exists(raw));
    EXPECT_EQ(RawBackup::size(raw), 0);

    RawBackup::sync(root, raw, RawBackup::Mode::all, now, {});
    auto copies = RawBackup::size(raw);
    EXPECT_EQ(copies, static_cast<std::int64_t>(fs::file_size(raw / "-home-u-p__a.jsonl.zlib") +
                                                 fs::file_size(raw / "manifest.json")));
    RawBackup::sync(root, raw, RawBackup::Mode::off, now, {});
    EXPECT_EQ(RawBackup::size(raw), copies);

    // Only files directly in the folder count, hidden ones included.
    writeFile(raw / ".x.tmp", "12345");
    writeFile(raw / "sub" / "deeper", "1234567890");
    EXPECT_EQ(RawBackup::size(raw), copies + 5);
}

TEST(RawBackupMode, RawValuesAreCaseSensitive) {
    EXPECT_EQ(RawBackup::fromRawValue("beforeDeletion"), RawBackup::Mode::beforeDeletion);
    EXPECT_EQ(RawBackup::fromRawValue("off"), RawBackup::Mode::off);
    EXPECT_EQ(RawBackup::fromRawValue("all"), RawBackup::Mode::all);
    EXPECT_EQ(RawBackup::fromRawValue("BeforeDeletion"), std::nullopt);
    EXPECT_EQ(RawBackup::fromRawValue("Off"), std::nullopt);
    EXPECT_EQ(RawBackup::rawValue(RawBackup::Mode::beforeDeletion), "beforeDeletion");
}

TEST(RawBackupLoopTest, RunsAtOnceThenAfterEachIntervalAndStopsWithItsOwner) {
    std::atomic<int> passes{0};
    std::atomic<int> reports{0};
    {
        RawBackupLoop loop([&](const RawArchive::SyncResult& r) { reports += r.copied; },
                           [&](const std::function<bool()>&) {
                               ++passes;
                               return RawArchive::SyncResult{1, 0, 0, 0};
                           },
                           20ms);
        EXPECT_FALSE(loop.isStarted());
        loop.start();
        loop.start();  // a second reload starts no second loop
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (passes < 3 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
        EXPECT_GE(passes.load(), 3);
    }
    int after = passes.load();
    EXPECT_GE(reports.load(), after - 1);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(passes.load(), after);  // nothing runs once the owner is gone
}

TEST(RawBackupLoopTest, TheOwnerGoingAwayStopsALongPass) {
    std::atomic<bool> inPass{false};
    auto loop = std::make_unique<RawBackupLoop>(
        nullptr,
        [&](const std::function<bool()>& shouldStop) {
            inPass = true;
            while (!shouldStop()) std::this_thread::sleep_for(1ms);
            return RawArchive::SyncResult{};
        },
        RawBackupLoop::standardInterval);
    loop->start();
    while (!inPass) std::this_thread::sleep_for(1ms);
    loop.reset();  // returns once the pass has seen the stop
    SUCCEED();
}

}  // namespace
}  // namespace brinquell
