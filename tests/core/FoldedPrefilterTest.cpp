#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <ctime>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "TestSupport.h"
#include "foundation/Text.h"
#include "model/SearchQuery.h"
#include "sessions/FoldedPrefilter.h"
#include "sessions/SinceDay.h"

using namespace brinquell;

namespace {

// What the search itself decides for one message text: every folded term occurs in the folded text.
bool fullComparison(const std::string& query, const std::string& text) {
    SearchQuery q(query);
    std::string folded = text::fold(text);
    for (const auto& term : q.terms())
        if (folded.find(term) == std::string::npos) return false;
    return true;
}

// The text as a session line holds it: raw UTF-8 as Claude Code writes it, and with every
// non-ASCII character escaped as other JSON writers do.
std::vector<std::string> fileForms(const std::string& text) {
    nlohmann::json line = {{"message", {{"content", text}}}};
    return {line.dump(), line.dump(-1, ' ', true)};
}

// Feeds `bytes` in two pieces split at `at` (the scan takes back what a piece cuts off).
bool scanSplit(const std::string& bytes, std::size_t at, const Commands::Needles& needles) {
    ViewBuffer view;
    NeedleScan scan(needles, view);
    std::size_t used = scan.feed(std::string_view(bytes).substr(0, at), false);
    scan.feed(std::string_view(bytes).substr(used), true);
    return scan.allFound();
}

struct Pair {
    const char* query;
    const char* text;
};

// Needles and texts where folding matters; for each, whether the search would match.
const Pair kPairs[] = {
    {"uber", "Das ist über alles"},
    {"uber", "ÜBER"},
    {"uber", "U\u0308ber"},                 // decomposed umlaut
    {"über", "uber"},
    {"Über Straße 42", "über die Strasse 42"},
    {"strasse", "STRAẞE"},                  // capital sharp s
    {"straße", "Strasse"},
    {"cafe", "ein café"},
    {"cafe", "ein cafe\u0301"},             // combining acute accent
    {"café", "CAFE"},
    {"file", "\uFB01le"},                   // "fi" ligature
    {"office", "o\uFB03ce"},                // "ffi" ligature
    {"abc", "\uFF21\uFF22\uFF23"},          // full-width letters
    {"km2", "\u33A2"},                      // square km
    {"istanbul", "\u0130stanbul"},          // dotted capital I
    {"rocket launch", "rocket\U0001F680launch"},
    {"rocket", "\U0001F680rocket\U0001F680"},
    {"foo bar", "foo\r\nbar"},
    {"\"foo bar\"", "foo bar"},
    {"hello", "he said \"hello\" to C:\\Users"},
    {"u0041", "literally \\u0041 in the text"},  // an escaped backslash, not an escape
    {"users", "C:\\Users"},
    {"grusse", "Grüße aus Köln"},
    {"koln", "Grüße aus Köln"},
    {"σοφια", "ΣΟΦΊΑ"},                     // no ASCII needles: every file passes
    {"uber", "unter"},                      // no match
    {"strasse", "Strasbourg"},              // no match
    {"tab", "a\tb"},                        // no match
};

}  // namespace

TEST(FoldedPrefilterTest, NeedlesComeFromTheFoldedTerms) {
    struct Case {
        const char* raw;
        Commands::Needles needles;
    };
    const Case cases[] = {
        {"Über Straße 42", {"uber", "strasse"}},
        {"foo FOO foo", {"foo"}},
        {"ab cd é", {}},
        {"\"quoted phrase\" std::vector", {"quoted", "phrase", "std", "vector"}},
        {"\uFB01le ＡＢＣ", {"file", "abc"}},
        {"Bild Datei", {"datei"}},  // the reader writes "Bild" for a picture itself
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Commands::prefilterNeedles(c.raw), c.needles) << c.raw;
}

TEST(FoldedPrefilterTest, NeverSaysNoWhereTheFullComparisonSaysYes) {
    int matches = 0, ruledOut = 0;
    for (const auto& p : kPairs) {
        auto needles = Commands::prefilterNeedles(p.query);
        bool full = fullComparison(p.query, p.text);
        matches += full;
        for (const auto& bytes : fileForms(p.text)) {
            bool pre = Commands::containsAll(bytes, needles);
            if (full) {
                EXPECT_TRUE(pre) << p.query << " in " << bytes;
            }
            ruledOut += !pre;
            // Split into two blocks at every byte, through characters, escapes and needles.
            for (std::size_t at = 0; at <= bytes.size(); ++at)
                ASSERT_EQ(scanSplit(bytes, at, needles), pre) << p.query << " in " << bytes << " split at " << at;
        }
    }
    // The table is no trivial one: most pairs match, and the filter still rules files out.
    EXPECT_GE(matches, 24);
    EXPECT_GE(ruledOut, 6);
}

TEST(FoldedPrefilterTest, ViewOfCharacters) {
    const Pair cases[] = {
        {"über", "uber"},
        {"Ma\u00DF", "mass"},
        {"a\u0301b", "ab"},             // a combining mark goes
        {"a\U0001F600b", "a b"},        // an emoji becomes a separator
        {"\\u00DCber", "uber"},         // a JSON escape is read
        {"\\\\u00DC", "\\\\u00dc"},     // an escaped backslash is not
        {"\\ud83d\\ude00x", "  x"},     // escaped surrogates are separators
        {"a\xFF" "b", "a b"},           // an invalid byte too
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`@", "abcdefghijklmnopqrstuvwxyz[\\]^_`@"},
        {"@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^_`{|}~0123456789", "@abcdefghijklmnopqrstuvwxyz[]^_`{|}~0123456789"},
    };
    for (const auto& c : cases) EXPECT_EQ(foldedview::of(c.query), c.text) << c.query;
}

// The view read 16 bytes at a time must equal the view read one character at a time: pieces of
// at most 16 bytes never take the wide path. Texts of escapes, backslash runs, cut characters and
// invalid bytes at every offset against the 16-byte blocks.
TEST(FoldedPrefilterTest, WideReadingGivesTheSameViewAsCharacterByCharacter) {
    auto narrow = [](std::string_view in, bool final, std::size_t& used) {
        std::string out;
        char piece[foldedview::maxSize(16)];
        used = 0;
        while (used < in.size()) {
            std::size_t len = std::min<std::size_t>(16, in.size() - used);
            bool last = used + len == in.size();
            auto w = foldedview::write(in.substr(used, len), final && last, piece);
            out.append(piece, w.written);
            used += w.used;
            if (w.used == 0 || (last && w.used < len)) break;
        }
        return out;
    };
    const std::vector<std::string> parts = {"a", "Q", "z", "\\", "\\\\", "\\u", "\\u00e9", "\\u00C4", "\\uD83D",
                                            "u", "0", "\\n", "\\\"", "\"", " ", "\xC3\xA4", "\xC3", "\xE2\x82\xAC",
                                            "\xF0\x9F\x9A\x80", "\xFF", "\xEF\xAC\x81", "x\xCC\x81", "Stra\xC3\x9F" "e"};
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        std::size_t length = next() % 90;
        while (text.size() < length) text += parts[next() % parts.size()];
        for (bool final : {true, false}) {
            std::string wide(foldedview::maxSize(text.size()), '\0');
            auto w = foldedview::write(text, final, wide.data());
            wide.resize(w.written);
            std::size_t used = 0;
            std::string expected = narrow(text, final, used);
            ASSERT_EQ(wide, expected) << "round " << round << " final " << final << ": " << text;
            ASSERT_EQ(w.used, used) << "round " << round << " final " << final << ": " << text;
        }
    }
}

// The needle search over a view finds the first place, as a plain search does: needles at the
// very start and end, across the 16-byte blocks, overlapping themselves, and candidates that
// share only the first and last byte.
TEST(FoldedPrefilterTest, NeedleSearchFindsTheFirstPlace) {
    std::uint32_t seed = 99;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int round = 0; round < 4000; ++round) {
        // A small alphabet, so that near misses are common.
        std::string text(next() % 70, ' ');
        for (char& c : text) c = "abcab x"[next() % 7];
        std::string needle(1 + next() % 6, ' ');
        for (char& c : needle) c = "abc"[next() % 3];
        if (round % 5 == 0 && text.size() >= needle.size()) {
            std::size_t at = next() % (text.size() - needle.size() + 1);
            text.replace(at, needle.size(), needle);
        }
        const char* found = foldedview::find(text.data(), text.size(), needle);
        std::size_t expected = std::string_view(text).find(needle);
        if (expected == std::string_view::npos) {
            ASSERT_EQ(found, nullptr) << needle << " in " << text;
        } else {
            ASSERT_NE(found, nullptr) << needle << " in " << text;
            ASSERT_EQ(static_cast<std::size_t>(found - text.data()), expected) << needle << " in " << text;
        }
    }
}

TEST(FoldedPrefilterTest, EmptyInputAndNoNeedles) {
    EXPECT_TRUE(Commands::containsAll("", {}));
    EXPECT_TRUE(Commands::containsAll("anything", {}));
    EXPECT_FALSE(Commands::containsAll("", {"abc"}));
    EXPECT_FALSE(Commands::containsAll("abx abd", {"abc"}));
    EXPECT_TRUE(Commands::containsAll("xyz ABC", {"abc", "xyz"}));
}

TEST(FoldedPrefilterTest, FileIsReadInBlocksAcrossCutCharacters) {
    test::TempDir dir;
    auto file = dir / "s.jsonl";
    // Needles and multi-byte characters fall on every kind of block boundary with a small buffer.
    std::string content;
    for (int i = 0; i < 50; ++i) content += "Grüße \\u00fcber Stra\u00DFe ";
    content += "needle\n";
    test::writeFile(file, content);
    for (std::size_t capacity : {16u, 17u, 19u, 23u, 64u}) {
        ScanBuffer buffer;
        buffer.bytes = std::make_unique<char[]>(capacity);
        buffer.capacity = capacity;
        EXPECT_EQ(scanFile(file, {"uber", "strasse", "needle"}, buffer), FileScan::allFound) << capacity;
        EXPECT_TRUE(buffer.wholeFile.empty()) << capacity;  // read in several blocks
        EXPECT_EQ(scanFile(file, {"uber", "missing"}, buffer), FileScan::notAll) << capacity;
    }
    {
        // One block held the whole file: its bytes are offered to the reader, only after a find.
        ScanBuffer whole;
        EXPECT_EQ(scanFile(file, {"uber", "missing"}, whole), FileScan::notAll);
        EXPECT_TRUE(whole.wholeFile.empty());
        EXPECT_EQ(scanFile(file, {"grusse"}, whole), FileScan::allFound);
        EXPECT_EQ(whole.wholeFile, content);
        EXPECT_EQ(scanFile(file, {"uber", "missing"}, whole), FileScan::notAll);
        EXPECT_TRUE(whole.wholeFile.empty());
    }
    ScanBuffer buffer;
    EXPECT_EQ(scanFile(dir / "none.jsonl", {"abc"}, buffer), FileScan::unreadable);
    EXPECT_EQ(scanFile(dir.path(), {"abc"}, buffer), FileScan::unreadable);
}

TEST(FoldedPrefilterTest, ScanStopsAsSoonAsEveryNeedleIsFound) {
    test::TempDir dir;
    auto file = dir / "s.jsonl";
    std::string content = "early words here\n" + std::string(8u << 20, 'x') + "\n";
    test::writeFile(file, content);
    ScanBuffer buffer;
    int blocks = 0;
    EXPECT_EQ(scanFile(file, {"early", "words"}, buffer, [&] { ++blocks; }), FileScan::allFound);
    EXPECT_EQ(blocks, 0);  // found in the first block, nothing more read
    EXPECT_EQ(scanFile(file, {"early", "later"}, buffer, [&] { ++blocks; }), FileScan::notAll);
    EXPECT_EQ(blocks, 9);
}

// The writer of a session file cuts it short while the search reads it: the scan ends that file
// cleanly with what it had read.
TEST(FoldedPrefilterTest, FileTruncatedDuringTheScanEndsCleanly) {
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
        ScanBuffer buffer;
        auto result = scanFile(file, {"koln", "needle"}, buffer, [&] {
            if (++blocks != 2) return;
            std::unique_lock lock(m);
            cutAsked = true;
            cv.notify_all();
            cv.wait(lock, [&] { return cutDone; });
        });
        writer.join();
        EXPECT_EQ(result, FileScan::notAll) << cutTo;
        EXPECT_LE(blocks, static_cast<int>(cutTo >> 20) + 3) << cutTo;
        // What stood before the cut is still found.
        ScanBuffer again;
        EXPECT_EQ(scanFile(file, {"wieder"}, again), cutTo ? FileScan::allFound : FileScan::notAll);
    }
}

TEST(FoldedPrefilterTest, SinceDayIsLocalMidnightOfAValidDay) {
    const char* savedTz = std::getenv("TZ");
    std::string saved = savedTz ? savedTz : "";
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    struct Case {
        const char* value;
        double unix;  // -1: rejected
    };
    const Case cases[] = {
        {"2025-03-04", 1741042800},   // 00:00 CET = 23:00 UTC the day before
        {"2025-7-9", 1752012000},     // one-digit month and day, summer time
        {"2024-02-29", 1709161200},   // leap day
        {"2025-02-29", -1},
        {"2025-04-31", -1},
        {"2025-13-01", -1},
        {"2025-00-10", -1},
        {"2025-01-00", -1},
        {"2025-03-04x", -1},
        {"2025-03-04 ", -1},
        {" 2025-03-04", -1},
        {"2025-03-04T10:00", -1},
        {"25-03-04", -1},
        {"2025/03/04", -1},
        {"2025-003-04", -1},
        {"", -1},
        {"gestern", -1},
    };
    for (const auto& c : cases) {
        auto d = Commands::parseSinceDay(c.value);
        if (c.unix < 0) {
            EXPECT_FALSE(d) << c.value;
        } else {
            ASSERT_TRUE(d) << c.value;
            EXPECT_EQ(d->unixTime(), c.unix) << c.value;
        }
    }
    if (savedTz) ::setenv("TZ", saved.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
}
