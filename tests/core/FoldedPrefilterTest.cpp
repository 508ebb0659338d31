#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "TestSupport.h"
#include "foundation/JsonRead.h"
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
    {"kajak", "kaja\U0001D424"},            // mathematical "𝐤", a surrogate pair when escaped
    {"cafe", "caf\U0001D41E au lait"},
    {"bad", "b\U0001F130d"},                 // squared "🄰" among the emoji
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
        {"\\ud83d\\ude00x", " x"},      // an escaped pair is one character: an emoji
        {"kaja\\ud835\\udc24", "kajak"},  // ... or a letter ("𝐤")
        {"KAJA\\uD835\\uDC24", "kajak"},
        {"\\ud835x", " x"},               // a lone surrogate is U+FFFD, as the reader mends it
        {"\\udc24x", " x"},
        {"\\ud835\\ud835\\udc24", " k"},  // a lone one, then a pair
        {"\\udc24\\ud835", "  "},
        {"\\ud835\\u0041", " a"},        // not followed by a low surrogate
        {"\\ud835\\nx", " \\nx"},
        {"\\ud835\\udc2", " \\udc2"},    // nor by a whole escape
        {"a\xFF" "b", "a b"},           // an invalid byte too
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`@", "abcdefghijklmnopqrstuvwxyz[\\]^_`@"},
        {"@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^_`{|}~0123456789", "@abcdefghijklmnopqrstuvwxyz[]^_`{|}~0123456789"},
    };
    for (const auto& c : cases) EXPECT_EQ(foldedview::of(c.query), c.text) << c.query;
}

// A JSON string's "\\u" escapes stand for what the reader makes of them: a surrogate pair for
// its character, a surrogate without its partner for U+FFFD. So the view of a string written
// with escapes is the view of the text the reader decodes from it, whatever the escapes hold.
TEST(FoldedPrefilterTest, EscapesGiveTheViewOfTheTextTheReaderDecodes) {
    const std::vector<std::string> parts = {
        "k", "A", "z", " ", "\\u006B", "\\u00FC", "\\u00DF", "\\u212A", "\\uFB01", "\\u0301",
        "\\ud835\\udc24",   // "𝐤"
        "\\uD835\\uDC33",   // "𝐳"
        "\\ud83c\\udd30",   // "🄰"
        "\\ud83d\\ude80",   // an emoji
        "\\udbff\\udfff",   // the last code point
        "\\ud800\\udc00",   // the first beyond the basic plane
        "\\ud835", "\\uDBFF", "\\udc24", "\\uDFFF",  // lone halves
        "\\u", "\\n", "\\\\", "\xF0\x9D\x90\xA4", "\xC3\xBC"};
    std::uint32_t seed = 2024;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    simdjson::dom::parser parser;
    int pairs = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string body;
        for (std::size_t k = 0, n = 1 + next() % 12; k < n; ++k) {
            const std::string& part = parts[next() % parts.size()];
            // "\\u" alone must not take the hex digits of what follows.
            if (part == "\\u") body += "\\\\u";
            else body += part;
        }
        const std::string line = "{\"t\":\"" + body + "\"}";
        json::element doc;
        ASSERT_EQ(json::parseOutside(parser, line, doc), simdjson::SUCCESS) << body;
        const std::string decoded(*json::getString(doc, "t"));
        pairs += decoded.find("\xF0") != std::string::npos;
        // Escapes other than "\\u" stand for themselves in the view, so they are compared as
        // written: the decoded "\\n" and "\\\\" are written back.
        std::string rewritten;
        for (char c : decoded) {
            if (c == '\n') rewritten += "\\n";
            else if (c == '\\') rewritten += "\\\\";
            else rewritten += c;
        }
        ASSERT_EQ(foldedview::of(body), foldedview::of(rewritten)) << "round " << round << ": " << body;
    }
    EXPECT_GT(pairs, 1000);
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

namespace {

// What the scan must answer: whether every needle stands in the view of the whole text.
bool inWholeView(const std::string& bytes, const Commands::Needles& needles) {
    const std::string view = foldedview::of(bytes);
    for (const auto& needle : needles)
        if (view.find(needle) == std::string::npos) return false;
    return true;
}

}  // namespace

// The scan folds only the runs around what may give a needle's rarest letter ("z" in "zephyr").
// Whatever gives that letter in the view must lead there: the letter in either case, escapes,
// and characters of two, three and four bytes whose fold holds it, also next to separators,
// escaped backslashes and combining marks. Each text stands at every offset against the 32-byte
// blocks, between fillers that end a run or go on into it, and is split at every byte.
TEST(FoldedPrefilterTest, RunsAroundTheRarestLetterAgreeWithTheWholeView) {
    const Pair cases[] = {
        {"zephyr", "ZEPHYR"},
        {"zephyr", "\\u007Aephyr"},             // an escape of the letter itself
        {"zephyr", "\\u017Eephyr"},             // an escape of "ž"
        {"zephyr", "\\\\u007Aephyr"},           // an escaped backslash: no escape, no match
        {"u007aephyr", "\\\\u007Aephyr"},       // ... but its letters are there
        {"zephyr", "\u017Eephyr"},               // "ž"
        {"zephyr", "\u017Bephyr"},               // "Ż"
        {"zephyr", "\u24E9ephyr"},               // circled "ⓩ"
        {"zephyr", "\u2124ephyr"},               // double-struck "ℤ"
        {"zephyr", "\uFF5Aephyr"},               // full-width "ｚ"
        {"zephyr", "\U0001D433ephyr"},           // mathematical bold "𝐳"
        {"zephyr", "\\ud835\\udc33ephyr"},     // ... escaped as a surrogate pair
        {"zephyr", "\\uD83C\\uDD69ephyr"},     // "🅩" escaped
        {"kajak", "kaja\\ud835\\udc24"},       // the rarest letter plain, the last one in a pair
        {"zephyr", "\\ud835zephyr"},            // a lone surrogate before the word
        {"zephyr", "\\ud835\\ud835\\udc33ephyr"},  // a lone one before a pair
        {"zephyr", "\\udc33\\ud835ephyr"},    // halves in the wrong order: no match
        {"zephyr", "\U0001F169ephyr"},           // "🅩", among the emoji
        {"zephyr", "\U0001F129ephyr"},           // "🄩" is "(z)"
        {"zephyr", "\U0001F680zephyr\U0001F680"},  // emoji around the word
        {"zephyr", "\u2014zephyr\u2192"},         // a dash and an arrow
        {"zephyr", "\u2014\u24E9ephyr"},           // "ⓩ" right after a dash
        {"3ur", "\u2189ur"},                      // "↉" is "0⁄3": the "3" is only there
        {"zephyr", "z\u0301e\u0301phyr"},       // combining marks give nothing
        {"zephyr", "ze\u00DFphyr"},              // "ß" gives "ss": no match
        {"zephyr", "\"zephyr\""},
        {"zephyr", "\\\"zephyr\\\""},           // after an escaped quote
        {"nzephyr", "\\nzephyr"},               // the "n" of an escaped line break
        {"zephyr", "zz\\u0065phyr"},            // the word goes on in an escape
        {"pizza", "\\u0070izza"},               // ... or begins in one
        {"pizza", "PIZZAZZ"},                    // the letter twice in the needle
        {"face", "\\u00face"},                  // "f" as a hex digit: "úce"
        {"face", "\\\\u00face"},                // after an escaped backslash it is an "f"
        {"zephyr", "zeph\xC3yr"},                // an invalid byte is a blank
        {"zephyr", "zeph\xE2\x82yr"},           // a cut character too
        {"zephyr", "zephy\u00AEr"},              // "®" is a blank
        {"kelvin", "\u212Aelvin"},               // KELVIN SIGN
        {"kelvin", "\\u212Aelvin"},
        {"last", "la\u017Ft"},                   // long s
        {"office", "o\uFB03ce"},                 // "ffi" ligature: the rarest letter is in it
        {"fizz", "\uFB01zz"},
        {"quartz", "\uFF31\uFF55\uFF41\uFF52\uFF54\uFF5A"},  // full-width letters
        {"rad", "x\u33AFy"},                     // "㎯" is "rad s2"
        {"s2", "x\u33AFy"},
        {"km2", "\u33A2"},
        {"a1b2", "A1\u00DF"},                    // no match
        {"2222", "\u2461\u2461\u2461\u2461"},   // circled "②"
        {"xyz", "xy"},
        {"xyz", "yz"},
    };
    const std::string fillers[] = {" ", "abc", "\xC3\xA4", "\\", "\\u00", "\xE2\x86\x92", "\xF0\x9F\x9A\x80"};
    int matches = 0;
    for (const auto& c : cases) {
        const Commands::Needles needles = {c.query};
        const std::size_t length = std::strlen(c.text);
        for (const auto& filler : fillers) {
            // Across the first 64 bytes that the scan looks at together, and the second.
            for (std::size_t offset = 0; offset < 72; ++offset) {
                std::string bytes;
                while (bytes.size() < offset) bytes += filler;
                const std::size_t at = bytes.size();
                bytes += c.text;
                while (bytes.size() < 140) bytes += filler;
                const bool expected = inWholeView(bytes, needles);
                matches += expected;
                ASSERT_EQ(Commands::containsAll(bytes, needles), expected) << c.query << " in " << bytes;
                // Split everywhere once, and in and around the text at every offset.
                std::size_t first = offset == 0 ? 0 : at - std::min<std::size_t>(at, 3);
                std::size_t last = offset == 0 ? bytes.size() : at + length + 3;
                for (std::size_t split = first; split <= last; ++split)
                    ASSERT_EQ(scanSplit(bytes, split, needles), expected)
                        << c.query << " in " << bytes << " split at " << split;
            }
        }
    }
    EXPECT_GT(matches, 5000);  // most cases match, some with every filler
}

// The scan goes back to folding whole pieces where the rarest letter is everywhere, and takes up
// the runs again after; a needle that one piece begins and the next one ends is found either way.
TEST(FoldedPrefilterTest, NeedlesAcrossPiecesFoldedWholeAndInRuns) {
    const std::size_t piece = 64u << 10;  // as the scan cuts its input
    struct Case {
        std::string text;
        Commands::Needles needles;
        bool expected;
    };
    std::string zs;
    while (zs.size() < piece) zs += "zz ";
    std::string plain;
    while (plain.size() < piece) plain += "ab ";
    std::vector<Case> cases;
    for (std::size_t back : {1u, 2u, 3u, 5u}) {
        // Split "zephyr" at the end of a piece of many "z": folded whole, then in runs.
        std::string a = zs.substr(0, piece - back) + std::string("zephyr").substr(0, back);
        cases.push_back({a + std::string("zephyr").substr(back) + " " + plain, {"zephyr"}, true});
        cases.push_back({a + "x" + plain, {"zephyr"}, false});
        // The same after a piece without any "z".
        std::string b = plain.substr(0, piece - back) + std::string("zephyr").substr(0, back);
        cases.push_back({b + std::string("zephyr").substr(back) + " " + plain, {"zephyr"}, true});
        cases.push_back({b + "x" + zs, {"zephyr"}, false});
        // Two needles, one of them everywhere.
        cases.push_back({a + std::string("zephyr").substr(back) + plain + "quiz", {"zephyr", "quiz"}, true});
        cases.push_back({a + std::string("zephyr").substr(back) + plain, {"zephyr", "quiz"}, false});
    }
    for (const auto& c : cases) {
        ASSERT_EQ(inWholeView(c.text, c.needles), c.expected);
        EXPECT_EQ(Commands::containsAll(c.text, c.needles), c.expected) << c.text.substr(piece - 8, 24);
        for (std::size_t at : {piece - 7, piece - 1, piece, piece + 3, c.text.size() - 1})
            EXPECT_EQ(scanSplit(c.text, at, c.needles), c.expected) << c.text.substr(piece - 8, 24) << " at " << at;
    }
}

// Random texts of letters from every source, escapes, separators and broken bytes, long enough
// for several pieces at times: the scan answers as the whole view does.
TEST(FoldedPrefilterTest, ScanAgreesWithTheWholeViewOnRandomTexts) {
    const std::vector<std::string> parts = {
        "q", "Q", "z", "Z", "u", "i", "x", " ", "\"", "\\", "\\u", "\\u0071", "\\u005A", "\\u017E", "\\u00",
        "\\n", "\xC5\xBE", "\xC3\xA4", "\xE2\x93\xA9", "\xEF\xBD\x91", "\xF0\x9D\x90\xB3", "\xF0\x9F\x9A\x80",
        "\xE2\x86\x92", "\xCC\x81", "\xC5", "\xFF", "\xEF\xAC\x81", "\xE2\x84\xAA", ",", "\n"};
    const std::vector<std::string> needleLetters = {"qz", "zqu", "xiq", "uzi"};
    std::uint32_t seed = 4242;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    int agreedMatches = 0;
    for (int round = 0; round < 600; ++round) {
        std::string text;
        // Now and then long enough for more than one piece, with a rare part now and then.
        std::size_t length = round % 50 == 0 ? (70u << 10) + next() % 4000 : next() % 200;
        bool sparse = round % 3 == 0;
        while (text.size() < length) text += sparse && next() % 8 ? std::string("ab ") : parts[next() % parts.size()];
        const std::string& letters = needleLetters[next() % needleLetters.size()];
        Commands::Needles needles;
        for (int k = 0; k < 1 + static_cast<int>(next() % 2); ++k) {
            std::string needle(3 + next() % 2, ' ');
            for (char& c : needle) c = letters[next() % letters.size()];
            if (std::find(needles.begin(), needles.end(), needle) == needles.end()) needles.push_back(needle);
        }
        // Sometimes the needle is surely there, written in one of its forms.
        if (round % 4 == 0) text.insert(next() % (text.size() + 1), needles.front());
        const bool expected = inWholeView(text, needles);
        agreedMatches += expected;
        ASSERT_EQ(Commands::containsAll(text, needles), expected) << "round " << round << ": " << needles.front();
        for (int k = 0; k < 8; ++k) {
            std::size_t at = next() * 40503u % (text.size() + 1);
            ASSERT_EQ(scanSplit(text, at, needles), expected) << "round " << round << " split at " << at;
        }
    }
    // Neither side of the answer is rare.
    EXPECT_GT(agreedMatches, 60);
    EXPECT_LT(agreedMatches, 540);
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
    // An escaped surrogate pair at every place against the blocks: its halves are read together.
    for (std::size_t before = 0; before < 40; ++before) {
        const std::string pair = std::string(before, ' ') + "kaja\\ud835\\udc24 ";
        test::writeFile(file, pair);
        ScanBuffer small;
        small.bytes = std::make_unique<char[]>(16);
        small.capacity = 16;
        EXPECT_EQ(scanFile(file, {"kajak"}, small), FileScan::allFound) << before;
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
