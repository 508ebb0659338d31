// Reading a live session file in blocks for the needle scan.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "TestSupport.h"
#include "scan/SessionFileScan.h"

using namespace brinquell;

TEST(SessionFileScanTest, FileIsReadInBlocksAcrossCutCharacters) {
    test::TempDir dir;
    auto file = dir / "s.jsonl";
    // Needles and multi-byte characters fall on every kind of block boundary with a small buffer.
    std::string content;
    for (int i = 0; i < 50; ++i) content += "Grüße \\u00fcber Stra\u00DFe ";
    content += "needle\n";
    test::writeFile(file, content);
    for (std::size_t capacity : {16u, 17u, 19u, 23u, 64u}) {
        SessionFileScan::Buffer buffer;
        buffer.allocate(capacity);
        EXPECT_EQ(SessionFileScan::scan(file, {"uber", "strasse", "needle"}, buffer), SessionFileScan::Result::allFound) << capacity;
        EXPECT_TRUE(buffer.wholeFile.empty()) << capacity;  // read in several blocks
        EXPECT_EQ(SessionFileScan::scan(file, {"uber", "missing"}, buffer), SessionFileScan::Result::notAll) << capacity;
    }
    {
        // One block held the whole file: its bytes are offered to the reader, only after a find.
        SessionFileScan::Buffer whole;
        EXPECT_EQ(SessionFileScan::scan(file, {"uber", "missing"}, whole), SessionFileScan::Result::notAll);
        EXPECT_TRUE(whole.wholeFile.empty());
        EXPECT_EQ(SessionFileScan::scan(file, {"grusse"}, whole), SessionFileScan::Result::allFound);
        EXPECT_EQ(whole.wholeFile, content);
        EXPECT_EQ(SessionFileScan::scan(file, {"uber", "missing"}, whole), SessionFileScan::Result::notAll);
        EXPECT_TRUE(whole.wholeFile.empty());
    }
    // An escaped surrogate pair at every place against the blocks: its halves are read together.
    for (std::size_t before = 0; before < 40; ++before) {
        const std::string pair = std::string(before, ' ') + "kaja\\ud835\\udc24 ";
        test::writeFile(file, pair);
        SessionFileScan::Buffer small;
        small.allocate(16);
        EXPECT_EQ(SessionFileScan::scan(file, {"kajak"}, small), SessionFileScan::Result::allFound) << before;
    }
    SessionFileScan::Buffer buffer;
    EXPECT_EQ(SessionFileScan::scan(dir / "none.jsonl", {"abc"}, buffer), SessionFileScan::Result::unreadable);
    EXPECT_EQ(SessionFileScan::scan(dir.path(), {"abc"}, buffer), SessionFileScan::Result::unreadable);
}

TEST(SessionFileScanTest, ScanStopsAsSoonAsEveryNeedleIsFound) {
    test::TempDir dir;
    auto file = dir / "s.jsonl";
    std::string content = "early words here\n" + std::string(8u << 20, 'x') + "\n";
    test::writeFile(file, content);
    SessionFileScan::Buffer buffer;
    int blocks = 0;
    EXPECT_EQ(SessionFileScan::scan(file, {"early", "words"}, buffer, [&] { ++blocks; }), SessionFileScan::Result::allFound);
    EXPECT_EQ(blocks, 0);  // found in the first block, nothing more read
    EXPECT_EQ(SessionFileScan::scan(file, {"early", "later"}, buffer, [&] { ++blocks; }), SessionFileScan::Result::notAll);
    EXPECT_EQ(blocks, 9);
}

// The writer of a session file cuts it short while the search reads it: the scan ends that file
// cleanly with what it had read.
TEST(SessionFileScanTest, FileTruncatedDuringTheScanEndsCleanly) {
    test::TempDir dir;
    auto file = dir / "s.jsonl";
    std::string line = "{\"message\":{\"content\":\"Grüße aus Köln, wieder und wieder\"}}\n";
    std::string content;
    while (content.size() < (24u << 20)) content += line;
    content += "{\"message\":{\"content\":\"the needle at the very end\"}}\n";

    for (off_t cutTo : {off_t(0), off_t(3u << 20) + 1, off_t(5u << 20) + 7}) {
        test::writeFile(file, content);
        std::mutex m;
        std::condition_variable cv;
        bool cutAsked = false, cutDone = false;
        std::thread writer([&] {
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return cutAsked; });
            EXPECT_EQ(::truncate(file.c_str(), cutTo), 0);
            cutDone = true;
            cv.notify_all();
        });
        int blocks = 0;
        SessionFileScan::Buffer buffer;
        auto result = SessionFileScan::scan(file, {"koln", "needle"}, buffer, [&] {
            if (++blocks != 2) return;
            std::unique_lock lock(m);
            cutAsked = true;
            cv.notify_all();
            cv.wait(lock, [&] { return cutDone; });
        });
        writer.join();
        EXPECT_EQ(result, SessionFileScan::Result::notAll) << cutTo;
        EXPECT_LE(blocks, static_cast<int>(cutTo >> 20) + 3) << cutTo;
        // What stood before the cut is still found.
        SessionFileScan::Buffer again;
        EXPECT_EQ(SessionFileScan::scan(file, {"wieder"}, again), cutTo ? SessionFileScan::Result::allFound : SessionFileScan::Result::notAll);
    }
}
