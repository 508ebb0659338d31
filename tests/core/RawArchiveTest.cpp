/*
 * Tests the archive of raw session files against real files in temporary folders. A listing with
 * path, date and size goes into sync, which writes one compressed copy per session and a manifest;
 * entry finds a session in that manifest by file name, and restore writes its copy back to the
 * original place. Most tests run this path, damage one link of it, such as a copy, the manifest or
 * the session file, and run it again. The listing is a snapshot taken by the test, so it has to be
 * taken anew after a file changes unless the difference is the point. The last tests cover reading
 * a working folder and the cleanup period, which need no archive.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <thread>

#include "FakeClaude.h"
#include "TestSupport.h"
#include "archive/RawArchive.h"
#include "archive/RawBackup.h"
#include "foundation/Date.h"

namespace brinquell {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

// The same seed gives the same text on each run, and fewer lines with that seed give an exact
// beginning of the longer text; tests on growing and shrinking sessions can count on both. The
// random number in each line keeps the text from compressing to almost nothing, and the umlauts
// put multi-byte characters into it.
std::string sessionLines(int seed, int lines) {
    std::mt19937 rng(static_cast<unsigned>(seed));
    std::string out;
    for (int i = 0; i < lines; ++i) {
        out += R"({"type":"user","cwd":"/home/u/p)" + std::to_string(seed) + R"(","message":{"content":"Zeile )" +
               std::to_string(i) + " " + std::to_string(rng()) + R"( äöü"}})" + "\n";
    }
    return out;
}

// Records date and size as they are at this moment. A file that is not there gives the earliest
// date and size 0 instead of failing.
ClaudeCodeImporter::SessionFile listed(const fs::path& file) {
    auto st = statFile(file);
    return {file, st ? st->modified : Date::distantPast(), st ? st->size : 0};
}

// gtest builds a new fixture for each test, so each one starts with its own temporary folder.
// Neither projects nor raw is created here; the tests or sync do that when they write.
struct RawArchiveFixture : ::testing::Test {
    TempDir tmp;
    // Members are initialised in the order they are declared, so tmp has to stay above the two
    // paths built from it.
    fs::path projects = tmp / "projects";
    fs::path raw = tmp / "raw";

    // The project folder matters beyond this path: it becomes the first half of the copy's name,
    // so files of the same name in two projects get different copies.
    fs::path session(const std::string& project, const std::string& name, const std::string& bytes) {
        fs::path file = projects / project / name;
        writeFile(file, bytes);
        return file;
    }
};

// ---- sync ----

TEST_F(RawArchiveFixture, SyncCopiesInflateToTheSessionFilesAndASecondRunCopiesNothing) {
    // A long file, a short one and an empty one. The empty one is to get a copy and an entry like
    // the others.
    std::vector<fs::path> files = {
        session("-home-u-alpha", "a1.jsonl", sessionLines(1, 3000)),
        session("-home-u-beta", "b1.jsonl", sessionLines(2, 10)),
        session("-home-u-beta", "empty.jsonl", ""),
    };
    std::vector<ClaudeCodeImporter::SessionFile> listing;
    for (auto& f : files) listing.push_back(listed(f));

    auto first = RawArchive::sync(listing, raw, {});
    EXPECT_EQ(first.copied, 3);
    EXPECT_EQ(first.unchanged, 0);
    EXPECT_EQ(first.failed, 0);
    // Adds up the lengths of the compressed copies. The manifest is left out, and the comparison
    // below shows that bytesWritten leaves it out too.
    std::int64_t onDisk = 0;
    for (auto& f : files) {
        fs::path copy = raw / RawArchive::copyName(f);
        ASSERT_TRUE(fs::exists(copy)) << copy;
        onDisk += static_cast<std::int64_t>(fs::file_size(copy));
        EXPECT_EQ(RawArchive::decompress(readFile(copy)), readFile(f)) << f;
    }
    EXPECT_EQ(first.bytesWritten, onDisk);
    EXPECT_EQ(RawArchive::copyName(files[0]), "-home-u-alpha__a1.jsonl.zlib");

    auto manifest = RawArchive::loadManifest(raw);
    ASSERT_EQ(manifest.size(), 3u);
    // The key of a session's newest copy is the full path of the session file.
    const auto& e = manifest.at(files[1].string());
    EXPECT_EQ(e.source, files[1].string());
    EXPECT_EQ(e.size, static_cast<std::int64_t>(fs::file_size(files[1])));
    EXPECT_EQ(e.file, "-home-u-beta__b1.jsonl.zlib");
    // The manifest holds whole seconds, so the date read back may differ from the listed one by a
    // fraction, but by less than a second.
    EXPECT_LT(std::abs(e.modified.seconds - listing[1].modified.seconds), 1.0);

    auto second = RawArchive::sync(listing, raw, {});
    // The first four values are copied, unchanged, failed and bytes written: all three sessions
    // are recognised, and not one byte is written for copies.
    EXPECT_EQ(second, (RawArchive::SyncResult{0, 3, 0, 0, false, {}, {}}));

    // No temporary file stays behind.
    for (auto& entry : fs::directory_iterator(raw))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

TEST_F(RawArchiveFixture, ManifestIsCompactSortedWithWholeSecondUtcDates) {
    fs::path f = session("p", "s.jsonl", "{}\n");
    // Octal 0640 is 6 * 64 + 4 * 8 = 416, the decimal number expected for "mode" below.
    fs::permissions(f, fs::perms(0640));
    auto item = listed(f);
    // The fraction is cut off, not rounded: 0.75 s past midnight is written as 00:00:00.
    item.modified = Date::fromUnix(1767225600.75);  // 2026-01-01T00:00:00.75Z
    RawArchive::sync({item}, raw, {});
    std::string text = readFile(raw / "manifest.json");
    const std::string fileSize = std::to_string(fs::file_size(raw / "p__s.jsonl.zlib"));
    // The keys stand in alphabetical order without blanks, so the same state gives the same bytes.
    // Size is the 3 bytes of "{}" and its line feed, while fileSize is the length of the
    // compressed copy.
    std::string expected = R"({")" + f.string() + R"(":{"file":"p__s.jsonl.zlib","fileSize":)" + fileSize +
                           R"(,"mode":416,"modified":"2026-01-01T00:00:00Z","size":3,"source":")" + f.string() +
                           R"("}})";
    EXPECT_EQ(text, expected);
}

TEST_F(RawArchiveFixture, UnchangedNeedsSameSizeADateLessThanOneSecondAwayAndTheCopy) {
    fs::path f = session("p", "s.jsonl", sessionLines(3, 5));
    auto base = listed(f);
    // A whole number of seconds loses nothing in the manifest, so the shifts below are the true
    // distances to the recorded date.
    base.modified = Date{800000000.0};

    struct Case {
        const char* name;
        double dateShift;
        std::int64_t sizeShift;
        bool deleteCopy;
        bool copiedAgain;
    };
    // The limit is sharp: 0.9 s in either direction still counts as the same file, exactly 1.0 s
    // does not. A different size or a copy that is gone leads to a new copy even when the date
    // agrees.
    const Case cases[] = {
        {"0.9 s later", 0.9, 0, false, false},
        {"0.9 s earlier", -0.9, 0, false, false},
        {"exactly 1 s later", 1.0, 0, false, true},
        {"other size", 0, 1, false, true},
        {"copy deleted", 0, 0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case without an archive, so that the first sync makes the copy the second
        // one is judged by.
        fs::remove_all(raw);
        ASSERT_EQ(RawArchive::sync({base}, raw, {}).copied, 1);
        if (c.deleteCopy) fs::remove(raw / RawArchive::copyName(f));
        // Only the listing is altered, not the file. This shows that the decision compares the
        // listing with the manifest and the folder.
        auto again = base;
        again.modified.seconds += c.dateShift;
        again.size += c.sizeShift;
        auto r = RawArchive::sync({again}, raw, {});
        EXPECT_EQ(r.copied, c.copiedAgain ? 1 : 0);
        EXPECT_EQ(r.unchanged, c.copiedAgain ? 0 : 1);
        EXPECT_TRUE(fs::exists(raw / RawArchive::copyName(f)));
    }
}

TEST_F(RawArchiveFixture, StopAndFailedCopiesKeepWhatWasThere) {
    fs::path a = session("p", "a.jsonl", sessionLines(4, 20));
    fs::path b = session("p", "b.jsonl", sessionLines(5, 20));
    ASSERT_EQ(RawArchive::sync({listed(a), listed(b)}, raw, {}).copied, 2);
    std::string manifestBefore = readFile(raw / "manifest.json");

    // Stopped before the first file: nothing counted, the manifest written back as it was.
    writeFile(a, sessionLines(6, 30));
    // The stop test answers true the first time it is asked, before any file has been handled.
    auto stopped = RawArchive::sync({listed(a)}, raw, [] { return true; });
    EXPECT_EQ(stopped, RawArchive::SyncResult{});
    EXPECT_EQ(readFile(raw / "manifest.json"), manifestBefore);

    // A session file that cannot be read: counted as failed, its earlier copy and entry kept,
    // the files after it still copied.
    auto gone = listed(b);
    // One byte more than recorded makes the session look changed. With the old size it would count
    // as unchanged, and the lost file would never be opened.
    gone.size += 1;
    fs::remove(b);
    std::string oldCopy = readFile(raw / RawArchive::copyName(b));
    // The failing session comes first, so the copy of the second proves that the loop goes on
    // after a failure.
    auto r = RawArchive::sync({gone, listed(a)}, raw, {});
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(r.copied, 1);
    EXPECT_EQ(readFile(raw / RawArchive::copyName(b)), oldCopy);
    auto manifest = RawArchive::loadManifest(raw);
    // The entry still has the size from before the added byte. A failed copy must not update its
    // entry, or the entry would describe content the old copy does not hold.
    EXPECT_EQ(manifest.at(b.string()).size, gone.size - 1);
    EXPECT_EQ(RawArchive::decompress(readFile(raw / RawArchive::copyName(a))), readFile(a));
}

TEST_F(RawArchiveFixture, EmptyListWritesAnEmptyManifest) {
    auto r = RawArchive::sync({}, raw, {});
    EXPECT_EQ(r, RawArchive::SyncResult{});
    // An empty listing still writes a manifest, and creates the folder for it.
    EXPECT_EQ(readFile(raw / "manifest.json"), "{}");
}

// The manifest grows with every copy ever made; it is rewritten by time while a sync copies,
// not after a number of copies, and always at the end.
TEST_F(RawArchiveFixture, ManifestIsWrittenEveryFewSecondsAndAtTheEnd) {
    std::vector<ClaudeCodeImporter::SessionFile> listing;
    for (int i = 0; i < 60; ++i) listing.push_back(listed(session("p", "s" + std::to_string(i) + ".jsonl", "{}\n")));
    // Runs one sync over the 60 sessions with a clock that moves by step each time it is read, so
    // the test controls the time and does not have to wait.
    auto run = [&](std::chrono::seconds step) {
        fs::remove_all(raw);
        auto now = std::chrono::steady_clock::time_point{};
        std::vector<std::size_t> seen;  // manifest size each time the stop test is asked
        RawArchive::sync(
            listing, raw,
            [&] {
                // Reads the manifest from disk, so each number tells how many entries had been
                // written out before the session about to be handled.
                seen.push_back(RawArchive::loadManifest(raw).size());
                return false;
            },
            [&] { return now += step; });
        EXPECT_EQ(RawArchive::loadManifest(raw).size(), 60u);
        return seen;
    };

    // A fast run writes the manifest once, at its end.
    auto fast = run(std::chrono::seconds(0));
    ASSERT_EQ(fast.size(), 60u);
    // With step 0 the clock stands still and the interval never runs out. Before the 60th session
    // nothing has been written yet, and the 60 entries appear only at the end.
    EXPECT_EQ(fast[59], 0u);
    // A slow one writes it as it goes: each copy here takes the whole interval.
    auto slow = run(RawArchive::manifestWriteInterval);
    ASSERT_EQ(slow.size(), 60u);
    // Before session i the manifest already holds the i sessions before it, so it was written
    // after each copy. An interrupted run would lose little.
    for (std::size_t i = 0; i < slow.size(); ++i) EXPECT_EQ(slow[i], i) << i;
}

// A manifest that cannot be written is reported; the copies are made all the same.
TEST_F(RawArchiveFixture, AManifestThatCannotBeWrittenIsReported) {
    fs::create_directories(raw);
    // The variable stays set until the end of the test. The results below show what it hits: the
    // manifest fails to be written, while the copy in the same folder succeeds.
    test::ScopedEnv full({{"BRINQUELL_TEST_FAIL_WRITES", raw.string()}});
    auto result = RawArchive::sync({listed(session("p", "s.jsonl", "{}\n"))}, raw, {});
    EXPECT_EQ(result.copied, 1);
    EXPECT_TRUE(result.manifestWriteFailed);
}

// ---- manifest reading ----

TEST_F(RawArchiveFixture, ManifestEntriesThatDoNotDecodeAreLeftOut) {
    fs::create_directories(raw);
    // Leaves out fileSize and mode. The rows that are kept show that an entry decodes without
    // these two.
    auto entryJson = [](const std::string& source, const std::string& modified, const std::string& file) {
        return R"({"source":")" + source + R"(","modified":")" + modified + R"(","size":5,"file":")" + file + R"("})";
    };
    struct Case {
        const char* name;
        std::string entry;
        bool kept;
    };
    // The date needs a zone and whole seconds; 12:00 at +02:00 is the same moment as 10:00 UTC.
    // The copy's name must be a plain file name made from the last folder and the name of the
    // source: "/p/s.jsonl" gives "p__s.jsonl", followed by ".zlib" or a ".longer-" part. A name
    // with ".." could otherwise lead out of the archive folder, and another session's name would
    // put foreign content back.
    const Case cases[] = {
        {"whole seconds", entryJson("/p/s.jsonl", "2026-03-01T10:00:00Z", "p__s.jsonl.zlib"), true},
        {"offset", entryJson("/p/s.jsonl", "2026-03-01T12:00:00+02:00", "p__s.jsonl.zlib"), true},
        {"fractional seconds", entryJson("/p/s.jsonl", "2026-03-01T10:00:00.5Z", "p__s.jsonl.zlib"), false},
        {"no zone", entryJson("/p/s.jsonl", "2026-03-01T10:00:00", "p__s.jsonl.zlib"), false},
        {"missing key", R"({"source":"/p/s.jsonl","modified":"2026-03-01T10:00:00Z","file":"x"})", false},
        {"null", R"({"source":"/p/s.jsonl","modified":"2026-03-01T10:00:00Z","size":null,"file":"x"})", false},
        {"copy name with a folder", entryJson("/p/s.jsonl", "2026-03-01T10:00:00Z", "../../home/u/.bashrc"), false},
        {"copy name ..", entryJson("/p/s.jsonl", "2026-03-01T10:00:00Z", ".."), false},
        {"relative source", entryJson("p/s.jsonl", "2026-03-01T10:00:00Z", "p__s.jsonl.zlib"), false},
        // An entry speaks only of its own session's copies.
        {"a kept copy of its own session", entryJson("/p/s.jsonl", "2026-03-01T10:00:00Z", "p__s.jsonl.longer-20260101T000000Z.zlib"), true},
        {"the copy of another session", entryJson("/p/s.jsonl", "2026-03-01T10:00:00Z", "p__t.jsonl.zlib"), false},
        {"the copy of a namesake in another project", entryJson("/p/s.jsonl", "2026-03-01T10:00:00Z", "q__s.jsonl.zlib"), false},
        {"a kept copy of another session", entryJson("/p/s.jsonl", "2026-03-01T10:00:00Z", "p__t.jsonl.longer-20260101T000000Z.zlib"), false},
        {"under another session's key", entryJson("/p/t.jsonl", "2026-03-01T10:00:00Z", "p__t.jsonl.zlib"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The key is the same in all rows, which is why an entry for t.jsonl, correct in itself,
        // is refused here.
        writeFile(raw / "manifest.json", R"({"/p/s.jsonl":)" + c.entry + "}");
        auto m = RawArchive::loadManifest(raw);
        EXPECT_EQ(m.size(), c.kept ? 1u : 0u);
        if (c.kept) {
            // 1772359200 is 2026-03-01 10:00 UTC, so the row with the offset has to arrive at the
            // same moment as the plain one.
            EXPECT_EQ(m.begin()->second.modified, Date::fromUnix(1772359200.0));
        }
    }
}

TEST_F(RawArchiveFixture, AnUndecodableManifestIsKeptAsideAndItsGoodEntriesSalvaged) {
    // A session copied earlier whose file is gone now, and a damaged neighbour entry.
    fs::path gone = session("p", "gone.jsonl", sessionLines(7, 50));
    RawArchive::sync({listed(gone)}, raw, {});
    fs::remove(gone);
    std::string good = readFile(raw / "manifest.json");
    // Takes off the closing brace, adds an entry that has only a source, and closes the object
    // again. The result is valid JSON with one good and one incomplete entry.
    std::string damaged = good.substr(0, good.size() - 1) + R"(,"/p/bad.jsonl":{"source":"/p/bad.jsonl"}})";
    writeFile(raw / "manifest.json", damaged);

    // A lookup already works on the damaged manifest, before any sync has put it in order.
    ASSERT_TRUE(RawArchive::entry("gone.jsonl", raw).has_value());

    fs::path fresh = session("p", "fresh.jsonl", "{}\n");
    EXPECT_EQ(RawArchive::sync({listed(fresh)}, raw, {}).copied, 1);
    std::vector<fs::path> aside;
    for (auto& e : fs::directory_iterator(raw))
        if (e.path().filename().string().rfind("manifest.json.unreadable-", 0) == 0) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    // The file put aside is the damaged one byte for byte, so nothing that was in it is lost when
    // the new manifest takes its place.
    EXPECT_EQ(readFile(aside[0]), damaged);
    auto m = RawArchive::loadManifest(raw);
    // The salvaged entry and the new one; the incomplete neighbour is dropped. The deleted session
    // keeps its entry although the listing no longer names it.
    EXPECT_EQ(m.size(), 2u);
    EXPECT_TRUE(m.count(gone.string()));
    EXPECT_TRUE(m.count(fresh.string()));

    // Not JSON at all: kept aside too, and read as empty.
    writeFile(raw / "manifest.json", "{\"cut");
    EXPECT_TRUE(RawArchive::loadManifest(raw).empty());
    // Even with nothing to copy, a sync puts the unreadable manifest aside before writing its own.
    RawArchive::sync({}, raw, {});
    // Adds the comparison itself, which counts as 1 for a name that begins with the prefix and 0
    // otherwise.
    auto asideCount = [&] {
        int n = 0;
        for (auto& e : fs::directory_iterator(raw)) n += e.path().filename().string().rfind("manifest.json.unreadable-", 0) == 0;
        return n;
    };
    EXPECT_EQ(asideCount(), 2);

    // Beyond the own-file limit: not read at all, kept aside, and the copies found again by name.
    RawArchive::sync({listed(fresh)}, raw, {});
    // Blanks after the closing brace are legal JSON, so the length is the only thing wrong with
    // this manifest.
    const std::string whole = readFile(raw / "manifest.json") + std::string(64, ' ');
    writeFile(raw / "manifest.json", whole);
    {
        // The limit is one byte below the length of the file and ends with this block, so the
        // lookups further down read the new manifest under the usual limit.
        test::OwnFileLimit limit(whole.size() - 1);
        EXPECT_TRUE(RawArchive::loadManifest(raw).empty());
        RawArchive::sync({listed(fresh)}, raw, {});
    }
    EXPECT_EQ(asideCount(), 3);
    // This session is in no listing and its file is gone, so its entry can only have come from the
    // copy in the folder.
    EXPECT_TRUE(RawArchive::entry("gone.jsonl", raw).has_value());
    EXPECT_TRUE(RawArchive::entry("fresh.jsonl", raw).has_value());
}

TEST_F(RawArchiveFixture, ASessionThatShrankKeepsTheCopyOfItsLongerForm) {
    const std::string longer = sessionLines(5, 400);
    // Half the bytes, most likely ending in the middle of a line; sync copies bytes and does not
    // need whole lines.
    const std::string shorter = longer.substr(0, longer.size() / 2);
    fs::path f = session("p", "s.jsonl", longer);
    auto first = listed(f);
    // The date is fixed because the kept copy carries it in its name. It is the date of the longer
    // form, not that of the later sync that found the session shorter.
    first.modified = Date::fromUnix(1767225600);  // 2026-01-01T00:00:00Z
    ASSERT_EQ(RawArchive::sync({first}, raw, {}).copied, 1);

    writeFile(f, shorter);
    auto second = listed(f);
    second.modified = Date::fromUnix(1767229200);  // an hour later
    auto result = RawArchive::sync({second}, raw, {});
    // Only the new, shorter copy counts as written. Keeping the longer one adds nothing to the
    // bytes.
    EXPECT_EQ(result, (RawArchive::SyncResult{
                          1, 0, 0, static_cast<std::int64_t>(fs::file_size(raw / "p__s.jsonl.zlib")), false, {}, {}}));

    // Both forms are in the folder and in the manifest; the put-back offers the newest.
    const std::string keptName = "p__s.jsonl.longer-20260101T000000Z.zlib";
    ASSERT_TRUE(fs::exists(raw / keptName));
    EXPECT_EQ(RawArchive::decompress(readFile(raw / keptName)), longer);
    EXPECT_EQ(RawArchive::decompress(readFile(raw / "p__s.jsonl.zlib")), shorter);
    auto m = RawArchive::loadManifest(raw);
    ASSERT_EQ(m.size(), 2u);
    // The plain path is already the key of the newest copy, so a kept copy is entered under the
    // path, "#" and its own file name. Both entries name the same source.
    const auto& kept = m.at(f.string() + "#" + keptName);
    EXPECT_EQ(kept.source, f.string());
    EXPECT_EQ(kept.size, static_cast<std::int64_t>(longer.size()));
    EXPECT_EQ(kept.file, keptName);
    auto newest = RawArchive::entry("s.jsonl", raw);
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->file, "p__s.jsonl.zlib");

    // The kept copy counts in the backup's size.
    std::int64_t all = 0;
    // Takes in everything in the folder, the manifest too.
    for (auto& e : fs::directory_iterator(raw)) all += static_cast<std::int64_t>(fs::file_size(e.path()));
    EXPECT_EQ(RawBackup::size(raw), all);
    // Strictly more than the two copies together, because the manifest is counted as well.
    EXPECT_GT(RawBackup::size(raw), static_cast<std::int64_t>(fs::file_size(raw / keptName) +
                                                             fs::file_size(raw / "p__s.jsonl.zlib")));

    // Unchanged now; growing again replaces only the newest copy.
    EXPECT_EQ(RawArchive::sync({second}, raw, {}).unchanged, 1);
    // Longer than the shorter form, so this is growth: the newest copy is replaced, and nothing
    // new is set beside it. The number of entries stays at two.
    writeFile(f, shorter + sessionLines(6, 10));
    EXPECT_EQ(RawArchive::sync({listed(f)}, raw, {}).copied, 1);
    EXPECT_EQ(RawArchive::loadManifest(raw).size(), 2u);
    EXPECT_EQ(RawArchive::decompress(readFile(raw / keptName)), longer);
}

// A session that shrinks and grows back again and again keeps one copy of each content it had,
// not one per cycle; a longer form with other content is kept beside it.
TEST_F(RawArchiveFixture, RepeatedShrinkingKeepsOneCopyOfEachLongerForm) {
    const std::string longer = sessionLines(5, 400);
    const std::string shorter = longer.substr(0, longer.size() / 2);
    // Begins like the longer form but goes on with other lines, so it is a second longer form and
    // not a piece of the first.
    const std::string other = shorter + sessionLines(9, 200);
    fs::path f = session("p", "s.jsonl", longer);
    double hour = 1767225600;  // 2026-01-01T00:00:00Z
    // Each call writes the content and dates it one hour later, so a sync never takes the session
    // for unchanged. The new hour would also give each kept copy a name of its own, so duplicates
    // would pile up instead of overwriting each other.
    auto syncAs = [&](const std::string& bytes) {
        writeFile(f, bytes);
        auto file = listed(f);
        file.modified = Date::fromUnix(hour += 3600);
        auto result = RawArchive::sync({file}, raw, {});
        EXPECT_EQ(result.failed, 0);
    };
    auto keptContents = [&] {
        // A multiset holds equal contents more than once; in a plain set the duplicates this test
        // looks for would vanish.
        std::multiset<std::string> kept;
        for (auto& e : fs::directory_iterator(raw))
            if (e.path().filename().string().find(".longer-") != std::string::npos)
                kept.insert(RawArchive::decompress(readFile(e.path())));
        return kept;
    };
    syncAs(longer);
    // Four cycles shrink the session four times and the sync after them a fifth time, yet a single
    // kept copy must remain.
    for (int cycle = 0; cycle < 4; ++cycle) {
        syncAs(shorter);
        syncAs(longer);
    }
    syncAs(shorter);
    EXPECT_EQ(keptContents(), (std::multiset<std::string>{longer}));
    EXPECT_EQ(RawArchive::loadManifest(raw).size(), 2u);

    // Another longer form is another content: kept as well.
    syncAs(other);
    syncAs(shorter);
    EXPECT_EQ(keptContents(), (std::multiset<std::string>{longer, other}));
    // The newest copy and the two longer forms make three entries.
    EXPECT_EQ(RawArchive::loadManifest(raw).size(), 3u);
    EXPECT_EQ(RawArchive::decompress(readFile(raw / "p__s.jsonl.zlib")), shorter);
}

// However a session shrinks and grows, the folder holds each content it had once: the newest
// copy and the copies of longer forms are never copies of each other.
TEST_F(RawArchiveFixture, ShrinkingAndGrowingInAnyOrderKeepsOneFilePerContent) {
    const std::string first20 = sessionLines(11, 20);
    // Walks over eight line feeds and cuts behind the last, which gives the exact first eight
    // lines of first20. It is a true beginning of that text, so going back to 20 lines adds to it,
    // while the 30 other lines replace it.
    const std::string first8 = first20.substr(0, [&] {
        std::size_t at = 0;
        for (int i = 0; i < 8; ++i) at = first20.find('\n', at) + 1;
        return at;
    }());
    const std::string other30 = sessionLines(12, 30);
    struct Case {
        const char* name;
        std::vector<const std::string*> steps;
    };
    // The steps are run in a circle, so the way from the last back to the first is tested as well,
    // such as from 30 others to 20 in the first row.
    const Case cases[] = {
        {"20, its first 8, 30 others", {&first20, &first8, &other30}},
        {"20, 30 others, the first 8", {&first20, &other30, &first8}},
        {"30 others, 20, the first 8", {&other30, &first20, &first8}},
        {"30 others, the first 8, 20", {&other30, &first8, &first20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(raw);
        fs::path f = projects / "p" / "s.jsonl";
        double hour = 1767225600;
        std::set<std::string> shrunkFrom;  // every content the session shrank from must stay
        std::string previous;
        // The second and third rounds start with an archive that already holds kept copies;
        // duplicates could only arise there.
        for (int cycle = 0; cycle < 3; ++cycle) {
            for (const std::string* step : c.steps) {
                // Shrinking is judged by length alone, whatever the content. Going from 20 lines
                // to 30 others is growth, so the 20 lines need not be kept for that step.
                if (!previous.empty() && step->size() < previous.size()) shrunkFrom.insert(previous);
                previous = *step;
                writeFile(f, *step);
                auto file = listed(f);
                file.modified = Date::fromUnix(hour += 3600);
                ASSERT_EQ(RawArchive::sync({file}, raw, {}).failed, 0);
            }
        }
        std::multiset<std::string> contents;
        for (auto& e : fs::directory_iterator(raw))
            if (e.path().extension() == ".zlib") contents.insert(RawArchive::decompress(readFile(e.path())));
        std::set<std::string> distinct(contents.begin(), contents.end());
        // As many files as different contents, so no content is stored twice.
        EXPECT_EQ(contents.size(), distinct.size());
        // The newest content belongs to the folder too. In the first row it is the 30 lines,
        // already in the set because the session shrank from them in an earlier cycle. The folder
        // must then hold two files, not three.
        shrunkFrom.insert(previous);
        EXPECT_EQ(distinct, shrunkFrom);
        // Every copy in the folder has its entry, and every entry its copy.
        auto m = RawArchive::loadManifest(raw);
        // The counts have to agree in addition to the loop below: that loop finds entries without
        // a copy, while a copy without an entry shows only here.
        EXPECT_EQ(m.size(), contents.size());
        for (const auto& [key, e] : m) EXPECT_TRUE(fs::exists(raw / e.file)) << key;
        EXPECT_EQ(RawArchive::decompress(readFile(raw / "p__s.jsonl.zlib")), previous);
    }
}

TEST_F(RawArchiveFixture, ADamagedCopyIsMadeAgainWhileItsSourceIsUnchanged) {
    fs::path f = session("p", "s.jsonl", sessionLines(8, 300));
    ASSERT_EQ(RawArchive::sync({listed(f)}, raw, {}).copied, 1);
    const fs::path copy = raw / "p__s.jsonl.zlib";
    const std::string whole = readFile(copy);

    // Cut short (as a full disk leaves it), and an old entry without the copy's length whose
    // copy no longer inflates to the source's size.
    writeFile(copy, whole.substr(0, whole.size() / 2));
    EXPECT_EQ(RawArchive::sync({listed(f)}, raw, {}).copied, 1);
    EXPECT_EQ(RawArchive::decompress(readFile(copy)), readFile(f));

    auto manifest = nlohmann::json::parse(readFile(raw / "manifest.json"));
    // Without fileSize there is no length to compare, so sync has to inflate the copy to find out
    // whether it is whole.
    manifest[f.string()].erase("fileSize");
    writeFile(raw / "manifest.json", manifest.dump());
    EXPECT_EQ(RawArchive::sync({listed(f)}, raw, {}).unchanged, 1);  // whole: checked once, length recorded
    EXPECT_TRUE(RawArchive::loadManifest(raw).at(f.string()).fileSize.has_value());
    // The parsed object never got the key back, so erasing it again changes nothing; what counts
    // is that this older form is written over the manifest sync has just completed.
    manifest[f.string()].erase("fileSize");
    writeFile(raw / "manifest.json", manifest.dump());
    // A sound stream of 15 bytes. It inflates without an error, so only the comparison with the
    // session's size can expose it.
    writeFile(copy, RawArchive::compress("something else\n"));
    EXPECT_EQ(RawArchive::sync({listed(f)}, raw, {}).copied, 1);
    EXPECT_EQ(RawArchive::decompress(readFile(copy)), readFile(f));
}

// A copy holds no more than the size its entry records: one made while its file grows holds the
// file as listed (the growth is copied by the next sync), and one that inflates past its size (a
// few kilobytes of DEFLATE can stand for gigabytes) is given up as soon as it does: an old
// entry's copy is set aside and made again, a put-back refuses it and writes nothing.
TEST_F(RawArchiveFixture, ACopyInflatesNoFurtherThanTheSizeItsEntryRecords) {
    fs::path f = session("p", "s.jsonl", sessionLines(11, 50));
    const std::string listedBytes = readFile(f);
    // Taken before the file grows, so the listing names 50 lines while the file on disk has 100
    // when sync reads it.
    const auto atListing = listed(f);
    writeFile(f, listedBytes + sessionLines(12, 50));
    ASSERT_EQ(RawArchive::sync({atListing}, raw, {}).copied, 1);
    const fs::path copy = raw / "p__s.jsonl.zlib";
    EXPECT_EQ(RawArchive::decompress(readFile(copy)), listedBytes);
    // The new listing has another size than the entry, which makes the rest of the file due.
    EXPECT_EQ(RawArchive::sync({listed(f)}, raw, {}).copied, 1);
    EXPECT_EQ(RawArchive::decompress(readFile(copy)), readFile(f));

    // 64 MiB of one byte: a small copy, far longer than the session.
    const std::string bomb = RawArchive::compress(std::string(std::size_t{64} << 20, 'x'));
    auto manifest = nlohmann::json::parse(readFile(raw / "manifest.json"));
    // Forces the check by inflating. With the length still recorded, the copy would already stand
    // out by its file size.
    manifest[f.string()].erase("fileSize");
    writeFile(raw / "manifest.json", manifest.dump());
    writeFile(copy, bomb);
    auto result = RawArchive::sync({listed(f)}, raw, {});
    EXPECT_EQ(result.copied, 1);
    ASSERT_EQ(result.setAside.size(), 1u);
    EXPECT_EQ(result.setAside[0].rfind(copy.string() + ".unreadable-", 0), 0u);
    // The odd copy is moved away whole rather than deleted, and the result names its new path.
    EXPECT_EQ(readFile(result.setAside[0]), bomb);
    EXPECT_EQ(RawArchive::decompress(readFile(copy)), readFile(f));

    const auto e = *RawArchive::entry("s.jsonl", raw);
    fs::remove(f);
    // Placed after the entry was read, so restore meets a copy that does not fit an otherwise good
    // entry.
    writeFile(copy, bomb);
    try {
        RawArchive::restore(e, raw);
        ADD_FAILURE() << "put back";
    } catch (const RawArchive::RestoreError& err) {
        // Too large a copy is reported to the caller like a missing one; inflateCopy below gives
        // the finer reason.
        EXPECT_EQ(err.kind(), RawArchive::RestoreError::Kind::missingCopy);
    }
    EXPECT_FALSE(fs::exists(f));
    // The session's folder has to be empty again, without a half-written temporary file.
    for (auto& left : fs::directory_iterator(f.parent_path())) ADD_FAILURE() << "left behind: " << left.path();
    // Starts with a different reason than the one expected, so the comparison below proves that
    // the call has set it.
    RawArchive::CopyFailure why = RawArchive::CopyFailure::missing;
    EXPECT_FALSE(RawArchive::inflateCopy(copy, e.size, &why));
    EXPECT_EQ(why, RawArchive::CopyFailure::tooLarge);
}

TEST_F(RawArchiveFixture, AGarbledManifestIsRebuiltFromTheCopiesInTheFolder) {
    // A session that was copied, shrank, and then was deleted; and one that is still there.
    fs::path gone = session("-home-u-p", "gone.jsonl", sessionLines(9, 80));
    fs::path here = session("-home-u-p", "here.jsonl", sessionLines(10, 20));
    RawArchive::sync({listed(gone), listed(here)}, raw, {});
    // Three bytes instead of 80 lines: the next sync sees a shrunken session and keeps the longer
    // copy beside the new one.
    writeFile(gone, "{}\n");
    auto shrunk = listed(gone);
    shrunk.modified = Date{shrunk.modified.seconds + 60};
    RawArchive::sync({shrunk}, raw, {});
    fs::remove(gone);
    const auto before = RawArchive::loadManifest(raw);
    // One entry for here.jsonl and two for gone.jsonl, its newest and its kept copy.
    ASSERT_EQ(before.size(), 3u);

    std::string text = readFile(raw / "manifest.json");
    // Half of the text is no longer JSON, so entries cannot simply be read back from it.
    writeFile(raw / "manifest.json", text.substr(0, text.size() / 2));
    // Only here.jsonl is listed. The two entries of the deleted session have to be won from the
    // archive itself.
    auto result = RawArchive::sync({listed(here)}, raw, {});
    EXPECT_EQ(result.failed, 0);

    // Every copy has its entry again, with the session file's path and the length it holds.
    auto after = RawArchive::loadManifest(raw);
    ASSERT_EQ(after.size(), 3u);
    // Key, source, copy name and size must come back exactly. The date is not compared here.
    for (const auto& [key, e] : before) {
        ASSERT_TRUE(after.count(key)) << key;
        EXPECT_EQ(after.at(key).source, e.source);
        EXPECT_EQ(after.at(key).file, e.file);
        EXPECT_EQ(after.at(key).size, e.size) << key;
    }
    auto back = RawArchive::entry("gone.jsonl", raw);
    ASSERT_TRUE(back);
    EXPECT_EQ(RawArchive::restore(*back, raw), gone);
}

// A session file put back is the user's file as it was: with the permissions it had when it was
// copied, or, for a copy of an older run that did not record them, as the umask makes new files.
TEST_F(RawArchiveFixture, APutBackFileHasThePermissionsTheOriginalHad) {
    // The umask is fixed because it shapes the second half of each pass: new files asked for with
    // 0666 become 0666 without 022, that is 0644.
    const mode_t previous = ::umask(022);
    // None of these modes is 0644, so a restore that left the permissions to the umask would fail
    // each pass.
    for (mode_t original : {mode_t(0640), mode_t(0604), mode_t(0600)}) {
        SCOPED_TRACE(original);
        fs::remove_all(raw);
        fs::path f = session("p", "s.jsonl", sessionLines(3, 20));
        ASSERT_EQ(::chmod(f.c_str(), original), 0);
        ASSERT_EQ(RawArchive::sync({listed(f)}, raw, {}).copied, 1);
        fs::remove(f);
        auto e = RawArchive::entry("s.jsonl", raw);
        ASSERT_TRUE(e);
        ASSERT_EQ(RawArchive::restore(*e, raw), f);
        EXPECT_EQ(fs::status(f).permissions(), fs::perms(original));

        // The file has to go first, because restore refuses a target that exists.
        fs::remove(f);
        // Changes only this entry in memory and so imitates one from a manifest without the mode;
        // the manifest on disk keeps it.
        e->mode.reset();
        ASSERT_EQ(RawArchive::restore(*e, raw), f);
        EXPECT_EQ(fs::status(f).permissions(), fs::perms(0644));
    }
    ::umask(previous);
}

TEST_F(RawArchiveFixture, EntryFindsTheNewestCopyOfASessionFileName) {
    // Written by hand, without session files or copies, since the lookup needs only the manifest.
    // The entry for t.jsonl has the latest date of all, so choosing by date without regard to the
    // name would fail.
    writeFile(raw / "manifest.json",
              R"({"/a/p/s.jsonl":{"file":"p__s.jsonl.zlib","modified":"2026-01-01T00:00:00Z","size":1,"source":"/a/p/s.jsonl"},)"
              R"("/b/q/s.jsonl":{"file":"q__s.jsonl.zlib","modified":"2026-02-01T00:00:00Z","size":1,"source":"/b/q/s.jsonl"},)"
              R"("/b/q/t.jsonl":{"file":"q__t.jsonl.zlib","modified":"2026-09-01T00:00:00Z","size":1,"source":"/b/q/t.jsonl"}})");
    auto e = RawArchive::entry("s.jsonl", raw);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->source, "/b/q/s.jsonl");
    // Names are compared with regard to case.
    EXPECT_FALSE(RawArchive::entry("S.jsonl", raw));
    EXPECT_FALSE(RawArchive::entry("none.jsonl", raw));
    // A folder without a manifest gives no entry and no error.
    EXPECT_FALSE(RawArchive::entry("s.jsonl", tmp / "nowhere"));
}

// ---- restore ----

TEST_F(RawArchiveFixture, RestorePutsADeletedSessionBackAndNeverOverwrites) {
    std::string bytes = sessionLines(8, 5000);
    fs::path f = session("-home-u-proj", "1234.jsonl", bytes);
    RawArchive::sync({listed(f)}, raw, {});
    fs::remove(f);

    auto e = RawArchive::entry("1234.jsonl", raw);
    ASSERT_TRUE(e);
    // The return value is the path written to, here the original one.
    EXPECT_EQ(RawArchive::restore(*e, raw), f);
    EXPECT_EQ(readFile(f), bytes);

    // From here on the target exists with other content, as if the session had gone on after the
    // put-back.
    writeFile(f, "newer content");
    try {
        RawArchive::restore(*e, raw);
        FAIL() << "restored over an existing file";
    } catch (const RawArchive::RestoreError& err) {
        EXPECT_EQ(err.kind(), RawArchive::RestoreError::Kind::targetExists);
        EXPECT_EQ(err.message(), "Am ursprünglichen Ort liegt schon eine Datei (" + f.string() +
                                     "). Brinquell überschreibt sie nicht.");
    }
    // The refusal must come before anything is written to the target.
    EXPECT_EQ(readFile(f), "newer content");

    // A dangling symbolic link counts as something in the way as well.
    fs::path link = tmp / "elsewhere" / "link.jsonl";
    fs::create_directories(link.parent_path());
    // A plain test for existence follows the link, finds nothing behind it and would call the
    // place free. The link itself has to be seen.
    fs::create_symlink(tmp / "nothing-here", link);
    EXPECT_THROW(RawArchive::restore(*e, raw, link), RawArchive::RestoreError);
    // Nothing may have been written through the link to the place it points to.
    EXPECT_FALSE(fs::exists(tmp / "nothing-here"));

    // A missing target folder is created.
    fs::path deep = tmp / "new" / "folder" / "1234.jsonl";
    // The third argument replaces the source path as target; the copy and its entry stay the same.
    EXPECT_EQ(RawArchive::restore(*e, raw, deep), deep);
    EXPECT_EQ(readFile(deep), bytes);
}

TEST_F(RawArchiveFixture, AFileAppearingDuringTheRestoreIsNeverOverwritten) {
    // A large copy, so that the restore is still writing its temporary file when another
    // program creates the session file.
    std::string bytes(64 * 1024 * 1024, 'x');
    fs::path f = session("p", "big.jsonl", bytes);
    RawArchive::sync({listed(f)}, raw, {});
    fs::remove(f);
    auto e = *RawArchive::entry("big.jsonl", raw);

    // Both flags are shared between the threads and therefore atomic: created reports to the test,
    // done tells the helper to give up.
    std::atomic<bool> created{false};
    std::atomic<bool> done{false};
    std::thread other([&] {
        // Looks through the session's folder again and again until a temporary file of the restore
        // shows up, then puts a file in its way at the target.
        while (!done) {
            for (auto& entry : fs::directory_iterator(f.parent_path())) {
                if (entry.path().filename().string().rfind(".brinquell-", 0) != 0) continue;
                // O_EXCL lets this succeed only while the session file does not exist. If the
                // restore was faster, the call fails and created stays false.
                int fd = ::open(f.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
                if (fd >= 0) {
                    (void)!::write(fd, "other", 5);
                    ::close(fd);
                    created = true;
                }
                return;
            }
        }
    });
    // The error is kept instead of judged in the catch block, because only after the join is it
    // certain whether the other thread created its file.
    std::optional<RawArchive::RestoreError> error;
    try {
        RawArchive::restore(e, raw);
    } catch (const RawArchive::RestoreError& err) {
        error = err;
    }
    // Must be set before the join: if the temporary file was never seen, the other thread would go
    // on looking and the join would not return.
    done = true;
    other.join();
    // Either side may win the race, and both outcomes are right as long as they fit together. If
    // the other file came first, the restore reports it and leaves its bytes alone; otherwise the
    // restored file is complete.
    if (created) {
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), RawArchive::RestoreError::Kind::targetExists);
        EXPECT_EQ(readFile(f), "other");
    } else {
        EXPECT_FALSE(error);
        EXPECT_EQ(fs::file_size(f), bytes.size());
    }
    // Whoever won, the session file is the only one left; the temporary file is gone after a
    // refusal too.
    for (auto& entry : fs::directory_iterator(f.parent_path()))
        EXPECT_EQ(entry.path(), f) << "left behind: " << entry.path();
}

TEST_F(RawArchiveFixture, ADamagedOrMissingCopyWritesNothing) {
    std::string bytes = sessionLines(9, 4000);
    fs::path f = session("p", "s.jsonl", bytes);
    RawArchive::sync({listed(f)}, raw, {});
    fs::remove(f);
    auto e = *RawArchive::entry("s.jsonl", raw);
    fs::path copy = raw / e.file;
    std::string good = readFile(copy);

    struct Case {
        const char* name;
        std::string copyBytes;
    };
    std::string flipped = good;
    // Two neighbouring bytes in the middle are changed with different patterns, while the length
    // stays the same.
    flipped[flipped.size() / 2] ^= 0x5a;
    flipped[flipped.size() / 2 + 1] ^= 0xa5;
    // The rows range from no stream at all to a whole stream with five bytes behind it. The latter
    // inflates completely and still has to be refused.
    const Case cases[] = {
        {"cut in half", good.substr(0, good.size() / 2)},
        {"last byte missing", good.substr(0, good.size() - 1)},
        {"empty", ""},
        {"garbage", std::string(1000, '\xff')},
        {"bytes after the end", good + "extra"},
        {"flipped bits", flipped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(copy, c.copyBytes);
        bool threw = false;
        try {
            RawArchive::restore(e, raw);
        } catch (const RawArchive::RestoreError& err) {
            threw = true;
            // Flipped bits may still form a valid stream of other bytes; every other case must
            // be caught as damaged.
            EXPECT_EQ(err.kind(), RawArchive::RestoreError::Kind::unreadable);
            EXPECT_EQ(err.message(), "Die gesicherte Kopie lässt sich nicht entpacken.");
        }
        if (std::string(c.name) != "flipped bits") {
            EXPECT_TRUE(threw);
        }
        // If the flipped stream did get through, the file it produced is removed, so that the
        // checks below and the next case find an empty folder.
        if (!threw) fs::remove(f);
        EXPECT_FALSE(fs::exists(f));
        for (auto& entry : fs::directory_iterator(f.parent_path())) ADD_FAILURE() << "left behind: " << entry.path();
    }

    // With no copy at all the kind changes from unreadable to missingCopy, and the message with
    // it.
    fs::remove(copy);
    try {
        RawArchive::restore(e, raw);
        FAIL();
    } catch (const RawArchive::RestoreError& err) {
        EXPECT_EQ(err, RawArchive::RestoreError(RawArchive::RestoreError::Kind::missingCopy));
        EXPECT_EQ(err.message(), "Die gesicherte Kopie fehlt im Archiv.");
    }
    EXPECT_FALSE(fs::exists(f));
}

// A put-back writes a session's own bytes or nothing: a copy in its place that holds another
// session, or a link there, is refused as a missing copy. A session resumed from another keeps
// lines of both and is put back as it was.
TEST_F(RawArchiveFixture, RestoreRefusesACopyThatIsNotTheSessions) {
    // Each line carries the session id, by which a copy of one session can be told from that of
    // another.
    auto lines = [](const std::string& id, int count) {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += R"({"type":"user","sessionId":")" + id + R"(","message":{"content":"Zeile )" + std::to_string(i) + R"("}})" + "\n";
        return out;
    };
    // The first three lines name session t, the other 40 name s. Judging a copy by its first line
    // alone would wrongly refuse this one.
    const std::string own = lines("t", 3) + lines("s", 40);  // resumed from t
    fs::path s = session("p", "s.jsonl", own);
    fs::path t = session("p", "t.jsonl", lines("t", 60));
    RawArchive::sync({listed(s), listed(t)}, raw, {});
    fs::remove(s);
    fs::remove(t);
    const auto e = *RawArchive::entry("s.jsonl", raw);
    const fs::path copy = raw / e.file;
    const std::string good = readFile(copy);
    // Exactly the right bytes, but outside the archive folder. If the link to it is refused, the
    // link is the reason and not the content.
    writeFile(tmp / "outside.zlib", good);
    struct Case {
        const char* name;
        std::function<void()> damage;
    };
    // The first two rows bring in the other session's bytes, once as a file and once through a
    // link; the third brings in the right bytes through a link.
    const std::vector<Case> cases = {
        {"the other session's copy", [&] { writeFile(copy, readFile(raw / "p__t.jsonl.zlib")); }},
        {"a link to the other session's copy", [&] { fs::remove(copy); fs::create_symlink(raw / "p__t.jsonl.zlib", copy); }},
        {"a link out of the folder", [&] { fs::remove(copy); fs::create_symlink(tmp / "outside.zlib", copy); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each damage can rely on the cleanup at the end of the loop: fs::remove does no harm when
        // there is nothing to remove.
        c.damage();
        try {
            RawArchive::restore(e, raw);
            ADD_FAILURE() << "put back";
        } catch (const RawArchive::RestoreError& err) {
            EXPECT_EQ(err.kind(), RawArchive::RestoreError::Kind::missingCopy);
        }
        EXPECT_FALSE(fs::exists(s));
        for (auto& entry : fs::directory_iterator(s.parent_path())) ADD_FAILURE() << "left behind: " << entry.path();
        // Removes a link itself and not what it points to. It has to happen before the good bytes
        // are written back, since writing through the link would change the file outside.
        fs::remove(copy);
    }
    writeFile(copy, good);
    // The same entry works again with its proper copy, so the refusals above did not come from the
    // entry.
    EXPECT_EQ(RawArchive::restore(e, raw), s);
    EXPECT_EQ(readFile(s), own);
}

TEST_F(RawArchiveFixture, RestoreRefusesEntriesWhosePathsAreNotWhatTheyClaim) {
    fs::path f = session("p", "s.jsonl", "{}\n");
    RawArchive::sync({listed(f)}, raw, {});
    fs::remove(f);
    auto e = *RawArchive::entry("s.jsonl", raw);
    // A real file next to the archive folder, which "../secret" reaches from raw.
    writeFile(tmp / "secret", "not a copy");

    // Both altered entries are made by hand, past the checks that loading a manifest applies.
    // Restore has to test the paths itself.
    auto climbing = e;
    climbing.file = "../secret";
    EXPECT_THROW(RawArchive::restore(climbing, raw), RawArchive::RestoreError);
    auto relative = e;
    // A relative path would depend on the folder the program happens to run in.
    relative.source = "p/s.jsonl";
    EXPECT_THROW(RawArchive::restore(relative, raw), RawArchive::RestoreError);
    EXPECT_FALSE(fs::exists(f));
}

// ---- working folder, cleanup period ----

TEST_F(RawArchiveFixture, WorkingDirectoryIsTheFirstNonEmptyCwd) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> expected;
    };
    std::string lines200;
    // Each piece is 12 characters of JSON and two line feeds, 14 in all. That is why 199 * 14
    // below cuts out exactly 199 records, and a cwd behind them is still on the 200th line that
    // counts.
    for (int i = 0; i < 200; ++i) lines200 += "{\"type\":\"x\"}\n\n";
    // 8 characters in front, 2,000,000 of padding, 2 behind and a line feed: 2,000,011 bytes, so
    // the following record begins beyond the limit.
    std::string bigLine = "{\"pad\":\"" + std::string(2'000'000, 'a') + "\"}\n";
    // An empty cwd, a number in its place and a line that is no JSON are each passed over without
    // ending the search. With all 200 records in front, the cwd stands on the 201st line and is no
    // longer found. A last line without a line feed still counts.
    const Case cases[] = {
        {"third record", "{\"cwd\":\"\"}\n{\"cwd\":5}\nnot json\n{\"cwd\":\"/home/u/p\"}\n", "/home/u/p"},
        {"empty lines do not count", std::string(500, '\n') + lines200.substr(0, 199 * 14) + "{\"cwd\":\"/ok\"}\n", "/ok"},
        {"201st line", lines200 + "{\"cwd\":\"/late\"}\n", std::nullopt},
        {"beyond 2,000,000 bytes", bigLine + "{\"cwd\":\"/far\"}\n", std::nullopt},
        {"no line feed at the end", "{\"cwd\":\"/last\"}", "/last"},
        {"empty file", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(tmp / "w.jsonl", c.text);
        EXPECT_EQ(RawArchive::workingDirectory(tmp / "w.jsonl"), c.expected);
    }
    EXPECT_EQ(RawArchive::workingDirectory(tmp / "missing.jsonl"), std::nullopt);
}

TEST(RawArchivePolicy, CleanupDaysAndIsDue) {
    TempDir tmp;
    struct Case {
        std::string text;
        std::int64_t days;
    };
    // Only a whole number is accepted, and 0 and negative values are passed on as they are. Text,
    // fractions, numbers too large, null, a wrong outer type and broken JSON all give the default
    // of 30.
    const Case cases[] = {
        {R"({"cleanupPeriodDays":7})", 7},      {R"({"cleanupPeriodDays":0})", 0},
        {R"({"cleanupPeriodDays":-3})", -3},    {R"({"cleanupPeriodDays":"7"})", 30},
        {R"({"cleanupPeriodDays":7.5})", 30},   {R"({"cleanupPeriodDays":1e30})", 30},
        {R"({"cleanupPeriodDays":null})", 30},  {R"([7])", 30},
        {R"({"other":1})", 30},                 {"{not json", 30},
        // Far larger than any real settings file: not read, the default holds.
        {R"({"cleanupPeriodDays":7})" + std::string(std::size_t{4} << 20, ' '), 30},
    };
    for (const auto& c : cases) {
        writeFile(tmp / "settings.json", c.text);
        EXPECT_EQ(RawArchive::cleanupDays(tmp / "settings.json"), c.days) << c.text.substr(0, 40);
    }
    EXPECT_EQ(RawArchive::cleanupDays(tmp / "missing.json"), 30);

    Date now{900000000.0};
    // A negative argument gives a moment after now.
    auto ago = [&](double s) { return Date{now.seconds - s}; };
    // A run is due ten days before the period ends: for 30 days that is an age of 20 * 86,400 =
    // 1,728,000 seconds, and one second less is too early.
    EXPECT_FALSE(RawArchive::isDue(ago(1'727'999), now, 30));
    EXPECT_TRUE(RawArchive::isDue(ago(1'728'000), now, 30));
    EXPECT_TRUE(RawArchive::isDue(ago(0), now, 10));
    // Five days minus ten would be negative; the limit stops at 0 instead. An age of 0 is
    // therefore due, while the row dated one second after now is not.
    EXPECT_TRUE(RawArchive::isDue(ago(0), now, 5));
    // Taking ten days from the smallest number would leave the 64-bit range, so this row also
    // guards the arithmetic.
    EXPECT_TRUE(RawArchive::isDue(ago(0), now, INT64_MIN));
    EXPECT_FALSE(RawArchive::isDue(ago(-1), now, 5));  // dated after now
    // A huge period: never due, and no overflow on the way.
    EXPECT_FALSE(RawArchive::isDue(Date::distantPast(), now, INT64_MAX));
}

TEST(RawArchivePolicy, InMemoryRoundTrip) {
    std::string bytes = sessionLines(10, 100);
    std::string packed = RawArchive::compress(bytes);
    // Makes sure that the text really is compressed and not just wrapped.
    EXPECT_LT(packed.size(), bytes.size());
    EXPECT_EQ(RawArchive::decompress(packed), bytes);
    // Without its last two bytes the stream is incomplete. It throws instead of returning the part
    // inflated so far, so a caller cannot take a piece for the whole.
    EXPECT_THROW(RawArchive::decompress(packed.substr(0, packed.size() - 2)), std::runtime_error);
}

}  // namespace
}  // namespace brinquell
