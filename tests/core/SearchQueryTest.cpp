#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/Text.h"
#include "model/SearchQuery.h"

using namespace brinquell;

namespace {

using Terms = std::vector<std::string>;

std::string repeat(const std::string& s, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

// The matched substrings, for readable expectations.
std::vector<std::string> matched(const SearchQuery& q, const std::string& text) {
    std::vector<std::string> out;
    for (auto r : q.ranges(text)) out.push_back(text.substr(r.start, r.end - r.start));
    return out;
}

}  // namespace

TEST(SearchQueryTerms, ParsesWordsAndPhrases) {
    struct Case {
        const char* input;
        Terms terms;
    };
    const Case cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"\"\" \" \"  \xE2\x80\x9E\xE2\x80\x9C", {}},                    // blanks and quotes only
        {"Foo \"Bar Baz\" qux", {"foo", "bar baz", "qux"}},
        {"\xE2\x80\x9ENeues Projekt\xE2\x80\x9C Plan", {"neues projekt", "plan"}},  // „Neues Projekt“
        {"\"Neues Projekt\" Plan", {"neues projekt", "plan"}},
        {"\"abc def", {"abc def"}},                                      // unclosed quote
        {"a\"b c\"d", {"a", "b c", "d"}},
        {"\"a\" \"b\"", {"a", "b"}},
        {"x\ty \"z\"", {"x\ty", "z"}},                                   // tab does not split before a quote
        {"x\ty", {"x", "y"}},                                            // …but does without quotes
        {"x\ny", {"x", "y"}},
        {"x\xC2\xA0y", {"x", "y"}},                                      // no-break space at the end split
        {"\xE2\x80\x9C" "a b\xE2\x80\x9D", {"a b\xE2\x80\x9D"}},         // “a b” runs to the end
        {"\" \xC2\xA0 \"", {}},                                          // phrase of blanks only
        {"\"\n\n\"", {"\n\n"}},                                          // line breaks stay a term
        {"\"  padded phrase  \"", {"padded phrase"}},
        {"\xC3\x9C" "ber Caf\xC3\xA9", {"uber", "cafe"}},                // Über Café
        {"foo foo", {"foo", "foo"}},                                     // repeats stay
        {"'single' \xE2\x80\x9Eopen", {"'single'", "open"}},             // single quotes are ordinary
    };
    for (const auto& c : cases) EXPECT_EQ(SearchQuery(c.input).terms(), c.terms) << c.input;
}

TEST(SearchQueryFolding, CaseDiacriticsAndWidthDoNotMatter) {
    struct Case {
        const char* query;
        const char* text;
        std::vector<std::string> matches;
    };
    const Case cases[] = {
        {"\xC3\x9C" "BER", "gut \xC3\xBC" "ber alles", {"\xC3\xBC" "ber"}},                  // ÜBER finds über
        {"uber", "\xC3\x9C" "BER und \xC3\xBC" "ber", {"\xC3\x9C" "BER", "\xC3\xBC" "ber"}},  // plain finds both
        {"Caf\xC3\xA9", "ein CAFE, ein caf\xC3\xA9", {"CAFE", "caf\xC3\xA9"}},
        {"cafe", "caf" "e\xCC\x81" "!", {"caf" "e\xCC\x81"}},                                // decomposed é
        {"\xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\xA3", "xabcx", {"abc"}},                           // ＡＢＣ finds abc
        {"abc", "x\xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\xA3x", {"\xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\xA3"}},
        {"stra\xC3\x9F" "e", "STRASSE", {"STRASSE"}},                                         // ß folds to ss
    };
    for (const auto& c : cases) {
        SearchQuery q(c.query);
        EXPECT_EQ(matched(q, c.text), c.matches) << c.query << " in " << c.text;
        EXPECT_FALSE(q.snippet(c.text, 70).empty()) << c.query;
    }
}

TEST(SearchQuerySnippet, ExcerptsAroundTheFirstMatchOfTheFirstTerm) {
    const std::string before = repeat("b", 100);
    const std::string after = repeat("a", 100);
    struct Case {
        std::string query;
        std::string text;
        std::string snippet;
    };
    const Case cases[] = {
        {"", "anything", ""},
        {"zzz", "no match here", ""},
        {"zzz other", "other is here but not the first term", ""},
        // A short text is taken whole: line feeds become spaces, pairs of spaces one, trimmed.
        {"needle", "  line one\nwith needle\n\nand   three spaces ",
         "line one with needle and  three spaces"},
        // A long text: 70 characters on each side and ellipses where the text goes on.
        {"needle", before + "NEEDLE" + after,
         "\xE2\x80\xA6" + repeat("b", 70) + "NEEDLE" + repeat("a", 70) + "\xE2\x80\xA6"},
        // Radius counts characters, not bytes: ü is two bytes, e + combining mark one character.
        {"x", repeat("\xC3\xBC", 80) + "X" + repeat("e\xCC\x81", 80),
         "\xE2\x80\xA6" + repeat("\xC3\xBC", 70) + "X" + repeat("e\xCC\x81", 70) + "\xE2\x80\xA6"},
        // Context before the match may span several lines.
        {"hit", repeat("ab\n", 40) + "hit", "\xE2\x80\xA6" + repeat("ab ", 23) + "hit"},
        // Only the start of the text is near: no leading ellipsis.
        {"first", "first" + after, "first" + repeat("a", 70) + "\xE2\x80\xA6"},
    };
    for (const auto& c : cases) EXPECT_EQ(SearchQuery(c.query).snippet(c.text, 70), c.snippet) << c.query;

    // Three spaces in a row become two (one pass from the left).
    EXPECT_EQ(SearchQuery("k").snippet("a   k", 70), "a  k");
}

// One character can be made of any number of code points: the excerpt is bounded in bytes as
// well, cut between code points, and still holds the match.
TEST(SearchQuerySnippet, HugeCharactersAroundTheMatchAreCutInBytes) {
    const std::string huge = "a" + repeat("\xCC\x81", 200000);
    for (const std::string& text : {huge + " Ziel " + huge, "Ziel" + huge, huge + "Ziel"}) {
        const std::string snippet = SearchQuery("ziel").snippet(text, 70);
        EXPECT_LT(snippet.size(), 16u * 1024) << snippet.size();
        EXPECT_NE(snippet.find("Ziel"), std::string::npos);
        EXPECT_TRUE(text::isValidUtf8(snippet));
    }
}

TEST(SearchQuerySnippet, StartingAtALineGivesTheSameExcerpt) {
    std::string text = repeat("filler text\n", 20) + "the Target line\n" + repeat("more\n", 30);
    SearchQuery q("target");
    auto from = text.find("the Target");
    EXPECT_EQ(q.snippet(text, 70, from), q.snippet(text, 70));
    EXPECT_FALSE(q.snippet(text, 70).empty());
    // A long text folded in several pieces still finds a match late in it.
    std::string big = repeat(repeat("x", 99) + "\n", 2000) + "Ende";
    EXPECT_EQ(SearchQuery("ende").snippet(big, 3), "\xE2\x80\xA6" "xx Ende");
}

TEST(SearchQueryRanges, FindsEveryTermUpToTheLimit) {
    struct Case {
        std::string query;
        std::string text;
        std::vector<SearchQuery::Range> ranges;
    };
    const Case cases[] = {
        {"", "abc", {}},
        {"aa", "aaaa", {{0, 2}, {2, 4}}},
        {"aa", "aaa", {{0, 2}}},
        {"b a", "ab ba", {{1, 2}, {3, 4}, {0, 1}, {4, 5}}},    // term after term, not sorted
        {"\xC3\xBC" "ber", "x \xC3\x9C" "BER", {{2, 7}}},      // byte offsets into the text
        {"ab abc", "abc", {{0, 2}, {0, 3}}},                   // ranges of two terms may overlap
    };
    for (const auto& c : cases) EXPECT_EQ(SearchQuery(c.query).ranges(c.text), c.ranges) << c.query;

    EXPECT_EQ(SearchQuery("a").ranges(repeat("a", 1000)).size(), 501u);
    EXPECT_EQ(SearchQuery("a b").ranges(repeat("a", 300) + repeat("b", 300)).size(), 501u);
    EXPECT_EQ(SearchQuery("a b").ranges(repeat("a", 200) + repeat("b", 200)).size(), 400u);
}

TEST(SearchQueryRanges, ARangeCoversTheWholeCharacter) {
    // "ﬁ" (one character) folds to "fi": a match of "f" marks the whole ligature.
    std::string text = "a\xEF\xAC\x81x";
    auto r = SearchQuery("f").ranges(text);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(text.substr(r[0].start, r[0].end - r[0].start), "\xEF\xAC\x81");
    // Every range lies on character boundaries of the searched text.
    std::string mixed = "\xF0\x9F\x91\x8D" "Caf\xC3\xA9 cafe\xCC\x81 CAFE";
    auto bounds = text::graphemeBoundaries(mixed);
    for (auto range : SearchQuery("cafe").ranges(mixed)) {
        EXPECT_NE(std::find(bounds.begin(), bounds.end(), range.start), bounds.end());
        EXPECT_NE(std::find(bounds.begin(), bounds.end(), range.end), bounds.end());
    }
    EXPECT_EQ(SearchQuery("cafe").ranges(mixed).size(), 3u);

    // A carriage return and line feed are one character: a term of a line feed marks both, in a
    // plain ASCII text as in any other.
    SearchQuery lineFeed("\"\n\"");
    EXPECT_EQ(lineFeed.ranges("a\r\nb"), (std::vector<SearchQuery::Range>{{1, 3}}));
    EXPECT_EQ(lineFeed.ranges("\xC3\xA4\r\nb"), (std::vector<SearchQuery::Range>{{2, 4}}));
    EXPECT_EQ(SearchQuery("\"b\r\"").ranges("ab\r\nc"), (std::vector<SearchQuery::Range>{{1, 4}}));
}

TEST(SearchQueryRanges, ALongLineOfAnyScriptIsSearchedInStretches) {
    // Lines of hundreds of kilobytes without a line feed, in one script or several: the text is
    // folded a stretch at a time, cut between characters, and every occurrence is found where it
    // stands, also one that spans a cut, with its combining marks.
    struct Filler {
        const char* name;
        std::string piece;
    };
    const Filler fillers[] = {
        {"ascii", "QmFzZTY0IGRhdGE"},
        {"cjk", "\xE6\xBC\xA2\xE5\xAD\x97\xE3\x81\x8B\xE3\x81\xAA"},                     // 漢字かな
        {"mixed", "\xD0\xB4\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D x\xF0\x9F\x91\x8D\xCC\x81"},
        {"marks", "e\xCC\x81\xCC\x82\xCC\x83o\xCC\x88"},                                 // stacked marks
    };
    const std::string needle = "Cafe\xCC\x81";  // "café", its accent a mark of its own
    for (const auto& f : fillers) {
        std::string line;
        std::vector<SearchQuery::Range> expected;
        // Filler runs of lengths that keep shifting the needle against any fixed cut.
        for (std::size_t k = 0; line.size() < 600000; ++k) {
            line += repeat(f.piece, 1 + (k * 37) % 211);
            expected.push_back({line.size(), line.size() + needle.size()});
            line += needle;
        }
        SearchQuery q("caf\xC3\xA9");
        const auto ranges = q.ranges(line);
        ASSERT_EQ(ranges.size(), std::min<std::size_t>(expected.size(), SearchQuery::kMaxRanges)) << f.name;
        EXPECT_TRUE(std::equal(ranges.begin(), ranges.end(), expected.begin())) << f.name;
        // One match at 97% of the line, the rest of it filler, in the excerpt and the count.
        const std::size_t pieces = 400000 / f.piece.size();
        std::string deep = repeat(f.piece, pieces);
        deep.insert(pieces * 97 / 100 * f.piece.size(), needle);
        EXPECT_EQ(q.ranges(deep).size(), 1u) << f.name;
        EXPECT_NE(q.snippet(deep, 5).find(needle), std::string::npos) << f.name;
        EXPECT_EQ(SearchQuery("nirgends CAF\xC3\x89 cafe").termsFound(deep), 2u) << f.name;
    }
}
