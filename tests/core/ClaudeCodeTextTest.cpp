#include <gtest/gtest.h>

#include "model/ClaudeCodeText.h"

using namespace brinquell;

TEST(ClaudeCodeText, CleansRecordedPrompts) {
    struct Case { const char* in; std::optional<std::string> out; };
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
    };
    for (const auto& c : cases) EXPECT_EQ(ClaudeCodeText::clean(c.in), c.out) << c.in;
}

TEST(ClaudeCodeText, BetweenTakesTheTrimmedTextBetweenMarkers) {
    EXPECT_EQ(ClaudeCodeText::between("a<x> in </x>b", "<x>", "</x>"), "in");
    EXPECT_EQ(ClaudeCodeText::between("<x>  </x>", "<x>", "</x>"), "");
    EXPECT_EQ(ClaudeCodeText::between("</x> <x>", "<x>", "</x>"), std::nullopt);
    EXPECT_EQ(ClaudeCodeText::between("no markers", "<x>", "</x>"), std::nullopt);
    EXPECT_EQ(ClaudeCodeText::between("name=\"Daily\" x", "name=\"", "\""), "Daily");
}
