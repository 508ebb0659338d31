/*
 * Checks ClaudeCodeText in two ways: against fixed prompts with written-out results, and against a
 * slow reference that erases tagged elements one at a time and searches again from the start. The
 * reference defines what removal means when erasing one element joins its neighbours into another.
 * The random test feeds the same text to both and expects equal results after trimming. The
 * reference handles just the three element names it loops over, so command, shell and
 * pasted-content forms are covered by the fixed prompts alone.
 */
#include <gtest/gtest.h>

#include <random>

#include "foundation/Text.h"
#include "model/ClaudeCodeText.h"

using namespace brinquell;

namespace {

// Element removal exactly as described: find, erase, and start again from the beginning.
std::string eraseElementsOneByOne(std::string text) {
    // The order of the names counts, as each gets one pass. In
    // "<sys<ide_selection></ide_selection>tem-reminder>x</system-reminder>" the system-reminder
    // pass finds nothing, and the tag that the second pass joins together stays.
    for (std::string tag : {"system-reminder", "ide_selection", "ide_opened_file"}) {
        // The opening marker has no ">", so tags with attributes match too.
        const std::string open = "<" + tag, close = "</" + tag + ">";
        while (true) {
            auto start = text.find(open);
            if (start == std::string::npos) break;
            auto gt = text.find('>', start + open.size());
            if (gt == std::string::npos) break;
            auto end = text.find(close, gt + 1);
            // Giving up on this name is enough: a later opening tag has even less text after it,
            // so it could find no closing tag either.
            if (end == std::string::npos) break;
            // "a<sys<system-reminder>x</system-reminder>tem-reminder>hidden</system-reminder>b"
            // first becomes "a<system-reminder>hidden</system-reminder>b", and the next turn
            // leaves "ab".
            text.erase(start, end + close.size() - start);
        }
    }
    return text;
}

}  // namespace

TEST(ClaudeCodeText, CleansRecordedPrompts) {
    struct Case { const char* in; std::optional<std::string> out; };
    // Position matters for the local-command forms: at the very start they give nullopt, but after
    // a single space the element is kept as ordinary text.
    const Case cases[] = {
        {"hello", "hello"},
        {"  hello \n", "hello"},
        {"<system-reminder>be nice</system-reminder>", std::nullopt},
        {"before <system-reminder>x</system-reminder> after", "before  after"},
        {"<ide_opened_file>a.txt</ide_opened_file>\nfix it", "fix it"},
        {"<ide_selection attr=\"1\">sel</ide_selection>go", "go"},
        {"<system-reminder>unclosed", "<system-reminder>unclosed"},
        {"<local-command-stdout>out</local-command-stdout>", std::nullopt},
        {"<local-command-caveat>c</local-command-caveat>", std::nullopt},
        {"<bash-stdout>x</bash-stdout>", std::nullopt},
        {"<task-notification>t</task-notification>", std::nullopt},
        {" <local-command-stdout>out</local-command-stdout>", "<local-command-stdout>out</local-command-stdout>"},
        {"<command-name>/review</command-name><command-args> 12 </command-args>", "/review 12"},
        {"<command-message>m</command-message><command-name>/clear</command-name><command-args></command-args>", "/clear"},
        {"text first <command-name>/x</command-name>", "/x"},
        {"<command-name></command-name><command-args></command-args>", std::nullopt},
        {"<bash-input> ls -la </bash-input>", "! ls -la"},
        {"<bash-input>ls", "! "},
        {"see <pasted_content id=\"1\" lines=\"3\">abc</pasted_content> end", "see abc end"},
        {"<pasted_content>", std::nullopt},
        {"a <pasted_content unclosed", "a <pasted_content unclosed"},
        {"<system-reminder>a</system-reminder>x<system-reminder>b</system-reminder>", "x"},
        // Removing an element can join the text around it into a new element: that goes too.
        {"a<sys<system-reminder>x</system-reminder>tem-reminder>hidden</system-reminder>b", "ab"},
        // Joints on both sides of the removed element, nested twice, and a joint that only
        // forms the start of a tag whose end is missing.
        {"<<system-reminder>1</system-reminder>ide_selection>sel</ide_selection>k", "k"},
        {"<sy<sys<system-reminder>a</system-reminder>tem-reminder>b</system-reminder>stem-reminder>c</system-reminder>d", "d"},
        {"x<system-<system-reminder>a</system-reminder>reminder>open", "x<system-reminder>open"},
        {"<system-reminder></system-reminder></system-reminder>", "</system-reminder>"},
        {"<system-reminder</system-reminder>>y</system-reminder>z", "z"},
    };
    for (const auto& c : cases) EXPECT_EQ(ClaudeCodeText::clean(c.in), c.out) << c.in;
}

TEST(ClaudeCodeText, BetweenTakesTheTrimmedTextBetweenMarkers) {
    EXPECT_EQ(ClaudeCodeText::between("a<x> in </x>b", "<x>", "</x>"), "in");
    // Markers with only blanks between them give an empty string, which is distinct from the
    // nullopt for markers not found.
    EXPECT_EQ(ClaudeCodeText::between("<x>  </x>", "<x>", "</x>"), "");
    EXPECT_EQ(ClaudeCodeText::between("</x> <x>", "<x>", "</x>"), std::nullopt);
    EXPECT_EQ(ClaudeCodeText::between("no markers", "<x>", "</x>"), std::nullopt);
    // The start marker itself ends in the end marker's quote, so the end must be looked for after
    // the whole start marker.
    EXPECT_EQ(ClaudeCodeText::between("name=\"Daily\" x", "name=\"", "\""), "Daily");
}

TEST(ClaudeCodeText, OnePassGivesWhatErasingOneByOneGives) {
    // Random texts made of tag pieces: every joint, overlap and unclosed form meets the one-pass
    // removal and the plain erase-and-restart loop.
    const std::vector<std::string> pieces = {"<system-reminder>", "</system-reminder>", "<system-reminder", "<sys",
                                             "tem-reminder>", "stem-rem", "inder>", "<", ">", "/", "x", " ",
                                             "<ide_selection a=1>", "</ide_selection>", "<ide_", "selection>",
                                             "<ide_opened_file>", "</ide_opened_file>", "opened_file>", "</"};
    // A fixed seed, with plain remainders instead of a library distribution, gives the same texts
    // on every run and platform.
    std::mt19937 rng(12);
    for (int round = 0; round < 20000; ++round) {
        // Erased ranges run from a "<" to a ">", so the "k" at each end survives. The expected
        // text is therefore never empty, and a wrong nullopt can't pass as "" below.
        std::string in = "k";
        const int n = 1 + static_cast<int>(rng() % 24);
        for (int i = 0; i < n; ++i) in += pieces[rng() % pieces.size()];
        in += "k";
        const std::string expected(text::trimWhitespaceAndNewlines(eraseElementsOneByOne(in)));
        auto cleaned = ClaudeCodeText::clean(in);
        ASSERT_EQ(cleaned.value_or(""), expected) << in;
    }
}
