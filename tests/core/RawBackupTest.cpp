/*
 * Checks which session files are copied into a raw archive folder by mode and age, and that the
 * background loop running such passes ends with its owner. The fixture writes session files with
 * chosen modification times under a temporary root; its tests hand one fixed time to the sync and
 * compare the returned counters with the files on disk. The loop tests pass in callbacks that run
 * while the test body waits, so both sides share atomics or flags under a mutex, and those locals
 * have to outlive the loop.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "TestSupport.h"
#include "archive/RawBackup.h"
#include "archive/RawArchive.h"
#include "archive/RawBackupLoop.h"
#include "model/ClaudeCodeImporter.h"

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
    // Whole seconds, because file times are set without a fraction: with now at 1000.7, an age of
    // 100 would be stored as 900 and read back as 100.7.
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
    // A negative age dates the file one hour after now.
    sessionAged("future.jsonl", -3600.0);

    // No settings file exists yet, and the limit in force lies above 19 days and no higher than
    // 20: a file aged exactly 20 days is already copied, so due and old make two.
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
    // Mode all ignores age, so the file dated after now is copied too, and the three earlier
    // copies count as unchanged.
    EXPECT_EQ(r.copied, 1);
    EXPECT_EQ(r.unchanged, 3);
}

TEST_F(RawBackupFixture, OffTouchesNothingAndEarlierCopiesStay) {
    sessionAged("a.jsonl", 0);
    EXPECT_EQ(RawBackup::sync(root, raw, RawBackup::Mode::off, now, {}), RawArchive::SyncResult{});
    // Mode off does not even create the folder, and the size of a missing folder is 0, not an
    // error.
    EXPECT_FALSE(fs::exists(raw));
    EXPECT_EQ(RawBackup::size(raw), 0);

    RawBackup::sync(root, raw, RawBackup::Mode::all, now, {});
    auto copies = RawBackup::size(raw);
    // The manifest counts towards the size along with the compressed copy.
    EXPECT_EQ(copies, static_cast<std::int64_t>(fs::file_size(raw / "-home-u-p__a.jsonl.zlib") +
                                                 fs::file_size(raw / "manifest.json")));
    RawBackup::sync(root, raw, RawBackup::Mode::off, now, {});
    EXPECT_EQ(RawBackup::size(raw), copies);

    // Only files directly in the folder count, hidden ones included.
    writeFile(raw / ".x.tmp", "12345");
    writeFile(raw / "sub" / "deeper", "1234567890");
    // The 5 bytes are those of .x.tmp; the 10 bytes below sub are left out.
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
        // Each pass claims one copied file, so this sum is the number of passes reported.
        RawBackupLoop loop([&](const RawArchive::SyncResult& r) { reports += r.copied; },
                           [&](const std::function<bool()>&) {
                               ++passes;
                               return RawArchive::SyncResult{1, 0, 0, 0, false, {}, {}};
                           },
                           20ms);
        EXPECT_FALSE(loop.isStarted());
        loop.start();
        loop.start();  // a second reload starts no second loop
        // The deadline turns a loop that never runs into a failed expectation instead of a hang.
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (passes < 3 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
        EXPECT_GE(passes.load(), 3);
    }
    int after = passes.load();
    // A pass is counted before it is reported, so the stop may cost the last report: 3 passes need
    // at least 2 reports.
    EXPECT_GE(reports.load(), after - 1);
    // Long enough for two more intervals of 20 ms, had the loop survived.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(passes.load(), after);  // nothing runs once the owner is gone
}

TEST_F(RawBackupFixture, TheOwnerGoingAwayStopsAPassInsideOneLargeFile) {
    // A sparse session file of 8 GiB: copying it to its end takes far longer than any stop may.
    const fs::path big = root / "-home-u-p" / "big.jsonl";
    fs::create_directories(big.parent_path());
    {
        int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        // Growing the file this way writes no data, so the test needs hardly any disk space.
        ASSERT_EQ(::ftruncate(fd, std::int64_t{8} << 30), 0);
        ::close(fd);
    }
    // The number of chunks in the whole file, used below as the bound that a copy cut short must
    // stay under.
    const std::int64_t chunks = (std::int64_t{8} << 30) / static_cast<std::int64_t>(RawArchive::readChunk);

    // The callbacks hold references to these locals. Declared before the loop, they are destroyed
    // after it, even when a failed ASSERT leaves the test early.
    std::mutex mutex;
    std::condition_variable cv;
    bool inside = false;     // the pass asked whether to stop while inside the file
    // Wakes the waiting test if the pass ends without a third question, so it fails at the ASSERT
    // rather than waiting forever.
    bool passEnded = false;
    std::atomic<std::int64_t> asked{0};
    auto loop = std::make_unique<RawBackupLoop>(
        nullptr,
        [&](const std::function<bool()>& shouldStop) {
            auto counting = [&] {
                // The first question comes before the file, the next ones inside it.
                if (++asked == 3) {
                    // The flag changes under the mutex so that the wakeup cannot slip in between
                    // the waiter's check and its sleep. The lock is released before shouldStop is
                    // called.
                    std::lock_guard lock(mutex);
                    inside = true;
                    cv.notify_all();
                }
                return shouldStop();
            };
            // Calls the archive directly with the listed files, so no age rule can leave out the
            // file just created.
            auto r = RawArchive::sync(ClaudeCodeImporter::listSessionFiles(root), raw, counting);
            std::lock_guard lock(mutex);
            passEnded = true;
            cv.notify_all();
            return r;
        },
        RawBackupLoop::standardInterval);
    loop->start();
    {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return inside || passEnded; });
        ASSERT_TRUE(inside) << "the pass never looked for a stop inside the file";
    }
    const auto before = std::chrono::steady_clock::now();
    loop.reset();  // returns once the pass has seen the stop
    const auto stopped = std::chrono::steady_clock::now() - before;

    // The stop came before the copy was done, and the copy cut short left nothing behind.
    EXPECT_LT(asked.load(), chunks);
    EXPECT_FALSE(fs::exists(raw / RawArchive::copyName(big)));
    EXPECT_FALSE(RawArchive::loadManifest(raw).count(big.string()));
    // Catches partial files under other names as well. The iterator throws if the folder is
    // missing, so the pass must have created it by now.
    for (const auto& entry : fs::directory_iterator(raw))
        EXPECT_EQ(entry.path().filename(), fs::path(RawArchive::manifestName)) << entry.path();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(stopped).count();
    // The time is recorded, not checked, so a slow machine does not fail the test; the count of
    // questions decides.
    RecordProperty("timeToStopMs", static_cast<int>(ms));
    std::printf("raw-backup loop stopped inside a large file after %lld ms\n", static_cast<long long>(ms));
}

}  // namespace
}  // namespace brinquell
