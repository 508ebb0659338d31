// The needle scan over raw bytes, with each kernel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "EveryScanKernel.h"
#include "foundation/Text.h"
#include "model/SearchQuery.h"
#include "scan/FoldedView.h"
#include "scan/NeedleScan.h"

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
bool scanSplit(const std::string& bytes, std::size_t at, const NeedleScan::Needles& needles) {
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

// What the scan must answer: whether every needle stands in the view of the whole text.
bool inWholeView(const std::string& bytes, const NeedleScan::Needles& needles) {
    const std::string view = FoldedView::of(bytes);
    for (const auto& needle : needles)
        if (view.find(needle) == std::string::npos) return false;
    return true;
}

class NeedleScanTest : public EveryScanKernel {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Kernels, NeedleScanTest, everyScanKernel(), scanKernelName);

TEST(NeedleScanNeedles, NeedlesComeFromTheFoldedTerms) {
    struct Case {
        const char* raw;
        NeedleScan::Needles needles;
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
    for (const auto& c : cases) EXPECT_EQ(NeedleScan::needlesOf(c.raw), c.needles) << c.raw;
}

TEST_P(NeedleScanTest, NeverSaysNoWhereTheFullComparisonSaysYes) {
    int matches = 0, ruledOut = 0;
    for (const auto& p : kPairs) {
        auto needles = NeedleScan::needlesOf(p.query);
        bool full = fullComparison(p.query, p.text);
        matches += full;
        for (const auto& bytes : fileForms(p.text)) {
            bool pre = NeedleScan::containsAll(bytes, needles);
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

// The scan folds only the runs around what may give a needle's rarest letter ("z" in "zephyr").
// Whatever gives that letter in the view must lead there: the letter in either case, escapes,
// and characters of two, three and four bytes whose fold holds it, also next to separators,
// escaped backslashes and combining marks. Each text stands at every offset against the 32-byte
// blocks, between fillers that end a run or go on into it, and is split at every byte.
TEST_P(NeedleScanTest, RunsAroundTheRarestLetterAgreeWithTheWholeView) {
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
        const NeedleScan::Needles needles = {c.query};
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
                ASSERT_EQ(NeedleScan::containsAll(bytes, needles), expected) << c.query << " in " << bytes;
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
TEST_P(NeedleScanTest, NeedlesAcrossPiecesFoldedWholeAndInRuns) {
    const std::size_t piece = 64u << 10;  // as the scan cuts its input
    struct Case {
        std::string text;
        NeedleScan::Needles needles;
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
        EXPECT_EQ(NeedleScan::containsAll(c.text, c.needles), c.expected) << c.text.substr(piece - 8, 24);
        for (std::size_t at : {piece - 7, piece - 1, piece, piece + 3, c.text.size() - 1})
            EXPECT_EQ(scanSplit(c.text, at, c.needles), c.expected) << c.text.substr(piece - 8, 24) << " at " << at;
    }
}

// Random texts of letters from every source, escapes, separators and broken bytes, long enough
// for several pieces at times: the scan answers as the whole view does.
TEST_P(NeedleScanTest, ScanAgreesWithTheWholeViewOnRandomTexts) {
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
        NeedleScan::Needles needles;
        for (int k = 0; k < 1 + static_cast<int>(next() % 2); ++k) {
            std::string needle(3 + next() % 2, ' ');
            for (char& c : needle) c = letters[next() % letters.size()];
            if (std::find(needles.begin(), needles.end(), needle) == needles.end()) needles.push_back(needle);
        }
        // Sometimes the needle is surely there, written in one of its forms.
        if (round % 4 == 0) text.insert(next() % (text.size() + 1), needles.front());
        const bool expected = inWholeView(text, needles);
        agreedMatches += expected;
        ASSERT_EQ(NeedleScan::containsAll(text, needles), expected) << "round " << round << ": " << needles.front();
        for (int k = 0; k < 8; ++k) {
            std::size_t at = next() * 40503u % (text.size() + 1);
            ASSERT_EQ(scanSplit(text, at, needles), expected) << "round " << round << " split at " << at;
        }
    }
    // Neither side of the answer is rare.
    EXPECT_GT(agreedMatches, 60);
    EXPECT_LT(agreedMatches, 540);
}

TEST_P(NeedleScanTest, EmptyInputAndNoNeedles) {
    EXPECT_TRUE(NeedleScan::containsAll("", {}));
    EXPECT_TRUE(NeedleScan::containsAll("anything", {}));
    EXPECT_FALSE(NeedleScan::containsAll("", {"abc"}));
    EXPECT_FALSE(NeedleScan::containsAll("abx abd", {"abc"}));
    EXPECT_TRUE(NeedleScan::containsAll("xyz ABC", {"abc", "xyz"}));
}
