// Real prompts against noise, prompt texts, who gave a prompt, and the cutting into turns.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sessions/Noise.h"
#include "sessions/Turns.h"

namespace brinquell {
namespace {

// Repeats the whole string rather than one char, so that "ä", two bytes in UTF-8, can be counted
// out in characters. With n = 0 the result is empty.
std::string repeat(const std::string& s, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

ChatMessage userMessage(std::vector<MessageBlock> blocks, std::optional<AutomatedOrigin> origin = std::nullopt,
                        std::optional<Date> date = std::nullopt) {
    // The counter lives across calls, so no two user messages of the process share an id. answer()
    // counts separately, and its "a" prefix keeps the two series apart.
    static int serial = 0;
    return ChatMessage{"u" + std::to_string(++serial), ChatRole::user, date, std::move(blocks), std::move(origin)};
}

ChatMessage userText(const std::string& text, std::optional<AutomatedOrigin> origin = std::nullopt,
                     std::optional<Date> date = std::nullopt) {
    return userMessage({MessageBlock::makeText(text)}, std::move(origin), date);
}

ChatMessage answer(std::vector<MessageBlock> blocks, std::optional<Date> date = std::nullopt) {
    static int serial = 0;
    return ChatMessage{"a" + std::to_string(++serial), ChatRole::assistant, date, std::move(blocks), std::nullopt};
}

ChatMessage answerText(const std::string& text, std::optional<Date> date = std::nullopt) {
    return answer({MessageBlock::makeText(text)}, date);
}

TEST(Noise, IsNoise) {
    // 420 characters of filler fill the 400 that are looked at, so a marker placed behind them
    // lies wholly outside.
    const std::string filler420 = repeat("x", 420);
    struct Case {
        std::string text;
        bool noise;
    };
    // The marker "Weckruf" has 7 characters. Behind 393 of "ä" it ends exactly at character 400
    // and counts; behind 394 it loses its last letter and does not. In bytes 393 of "ä" are
    // already 786, so a limit in bytes would fail the first of these rows. The slash rows work the
    // same way: "/clear " is 7 characters, so 72 more give 79, still a command, and 73 give 80,
    // which is ordinary text.
    const Case cases[] = {
        {"", true},
        {"   \t ", true},
        {"\n\n\r\n", true},
        {"Weckruf: bist du da?", true},
        {"Bitte prüfen <system-reminder>x</system-reminder>", true},
        {"This session is being continued from a previous conversation that ran out of context.", true},
        {"  [Your previous answer was cut]", true},
        {"<command-name>/clear</command-name>", true},
        // Only the first 400 characters are looked at, counted as characters, not bytes.
        {filler420.substr(0, 420) + " Weckruf" + repeat("y", 73), false},
        {repeat("ä", 393) + "Weckruf", true},
        {repeat("ä", 394) + "Weckruf", false},
        {repeat("x", 393) + "Weckruf", true},
        // Shell lines.
        {"! ls -la", true},
        {"!ls", false},
        {"!!", false},
        {"!", false},
        // Slash commands.
        {"/clear", true},
        {"  /clear  ", true},
        {"/model opus", true},
        {"/review-pr:fix 12", true},
        {"/a_b2:c-d", true},
        {"/aü", true},          // word characters beyond ASCII
        {"/clear\nund dann mehr", false},
        {"/ clear", false},
        {"/1abc", false},
        {"/über", false},       // the first must be an ASCII letter
        {"/a.b", false},
        {"/usr/local/bin is slow", false},
        {"/clear " + repeat("z", 72), true},   // 79 characters
        {"/clear " + repeat("z", 73), false},  // 80 characters
        {"/clear " + repeat("ä", 72), true},   // 79 characters, more bytes
        {"Was macht /clear genau?", false},
        {"Ein ganz normaler Auftrag", false},
    };
    // The text is printed in quotes because several rows consist of blanks and line breaks, which
    // a bare failure message would not show.
    for (const auto& c : cases) EXPECT_EQ(Noise::isNoise(c.text), c.noise) << "\"" << c.text << "\"";
}

TEST(Noise, PromptText) {
    struct Case {
        std::vector<MessageBlock> blocks;
        std::string text;
    };
    // Text wins over placeholders: as soon as a text block has something left after trimming,
    // images and attachments add nothing. Only without such text do the placeholders stand in, in
    // block order and joined by a single blank, while texts are joined by an empty line. Thinking
    // never shows, so a message of thinking alone gives an empty string.
    const Case cases[] = {
        {{MessageBlock::makeText("  Hallo \n")}, "Hallo"},
        {{MessageBlock::makeText("a"), MessageBlock::makeText("b")}, "a\n\nb"},
        {{MessageBlock::makeImage("x.png"), MessageBlock::makeText("Sieh dir das an")}, "Sieh dir das an"},
        {{MessageBlock::makeImage("x.png")}, "[Bild]"},
        {{MessageBlock::makeAttachment("a.pdf", "inhalt"), MessageBlock::makeAttachment("b.txt", std::nullopt)},
         "[Anhang: a.pdf] [Anhang: b.txt]"},
        {{MessageBlock::makeText("   "), MessageBlock::makeImage("x.png"), MessageBlock::makeThinking("t"),
          MessageBlock::makeAttachment("c.md", std::nullopt)},
         "[Bild] [Anhang: c.md]"},
        {{MessageBlock::makeThinking("nur gedacht")}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Noise::promptText(userMessage(c.blocks)), c.text);

    // Placeholders make real prompts; a message without anything to show is noise.
    EXPECT_TRUE(Noise::isRealPrompt(userMessage({MessageBlock::makeImage("x.png")})));
    // Thinking gives an empty prompt text, and the empty string is the first noise row in IsNoise.
    EXPECT_FALSE(Noise::isRealPrompt(userMessage({MessageBlock::makeThinking("t")})));
    // Its text would pass as a prompt; the assistant role is what rules it out.
    EXPECT_FALSE(Noise::isRealPrompt(answerText("Antwort")));
}

TEST(Noise, RemoveSystemReminders) {
    struct Case {
        std::string in, out;
    };
    // White space behind a removed reminder goes with it, the no-break space U+00A0 included,
    // while white space in front stays. Hence "vor " keeps its blank, and " mitte " loses the
    // leading blank to the first reminder but keeps the one before the second. A reminder without
    // its end tag is left as it is.
    const Case cases[] = {
        {"<system-reminder>x</system-reminder>", ""},
        {"<system-reminder>a\nb</system-reminder>\n\n  Auftrag", "Auftrag"},
        {"vor <system-reminder>x</system-reminder>\u00a0nach", "vor nach"},
        {"<system-reminder>a</system-reminder>x<system-reminder>b</system-reminder>y", "xy"},
        // The shortest span: the text between two reminders stays.
        {"<system-reminder>a</system-reminder> mitte <system-reminder>b</system-reminder>", "mitte "},
        {"<system-reminder>ohne Ende", "<system-reminder>ohne Ende"},
        {"kein Hinweis", "kein Hinweis"},
    };
    for (const auto& c : cases) EXPECT_EQ(Noise::removeSystemReminders(c.in), c.out) << c.in;
}

TEST(Turns, Origin) {
    using Kind = AutomatedOrigin::Kind;
    struct Case {
        std::optional<AutomatedOrigin> origin;
        std::string label;
    };
    // An empty name is treated like no name, so no label ends in empty quotation marks. A request
    // ignores its name altogether.
    const Case cases[] = {
        {std::nullopt, "Nutzer"},
        {AutomatedOrigin{Kind::scheduled, std::nullopt}, "Routine"},
        {AutomatedOrigin{Kind::scheduled, ""}, "Routine"},
        {AutomatedOrigin{Kind::scheduled, "Bericht"}, "Routine „Bericht“"},
        {AutomatedOrigin{Kind::peer, std::nullopt}, "andere Session"},
        {AutomatedOrigin{Kind::peer, ""}, "andere Session"},
        {AutomatedOrigin{Kind::peer, "Planer"}, "Session „Planer“"},
        {AutomatedOrigin{Kind::request, "egal"}, "automatisch"},
        {AutomatedOrigin{Kind::request, std::nullopt}, "automatisch"},
    };
    for (const auto& c : cases) EXPECT_EQ(Turns::origin(userText("x", c.origin)), c.label);
}

TEST(Turns, From) {
    using Kind = AutomatedOrigin::Kind;
    // Three different dates show where each one comes from: a turn takes its prompt's date, an
    // answer the date of the message it stood in. With equal dates a mix-up would pass unnoticed.
    Date d1{100}, d2{200}, d3{300};
    struct Case {
        const char* name;
        std::vector<ChatMessage> messages;
        std::vector<Turn> turns;
        bool allNoise = false;
    };
    // A noise prompt closes the open turn without opening another. In the second of the longer
    // rows "Weckruf" therefore ends "Eins", and "verloren" is attached neither to "Eins" nor to
    // "Zwei". One message can give several answers: the mixed blocks dated d2 yield "Wort" and
    // "Noch", both with d2, and the message dated d3 yields none.
    const Case cases[] = {
        {"empty", {}, {}},
        {"answers before the first prompt belong to nobody",
         {answerText("vorher"), userText("Los", std::nullopt, d1), answerText("Antwort", d2)},
         {Turn{d1, "Nutzer", "Los", {{d2, "Antwort"}}}}},
        {"noise cuts the answers off until the next real prompt",
         {userText("Eins"), answerText("A1"), userText("Weckruf"), answerText("verloren"), userText("Zwei"),
          answerText("A2")},
         {Turn{std::nullopt, "Nutzer", "Eins", {{std::nullopt, "A1"}}},
          Turn{std::nullopt, "Nutzer", "Zwei", {{std::nullopt, "A2"}}}}},
        {"every non-empty text block is an answer, trimmed; thinking and tools add none",
         {userText("Frage", std::nullopt, d1),
          answer({MessageBlock::makeText(" Wort "), MessageBlock::makeText("   \n"), MessageBlock::makeThinking("t"),
                  MessageBlock::makeTool(ToolCall{"t1", "Bash", "ls", {}, false, {}}), MessageBlock::makeText("Noch")},
                 d2),
          answer({MessageBlock::makeThinking("nur")}, d3)},
         {Turn{d1, "Nutzer", "Frage", {{d2, "Wort"}, {d2, "Noch"}}}}},
        {"a prompt without answers stays a turn",
         {userText("Allein"), answer({MessageBlock::makeThinking("t")})},
         {Turn{std::nullopt, "Nutzer", "Allein", {}}}},
        {"a routine whose name holds a marker is noise whatever it says",
         {userText("Ein ganz normaler Satz", AutomatedOrigin{Kind::scheduled, "Morgen-Weckruf"}), answerText("x"),
          userText("Ein ganz normaler Satz", AutomatedOrigin{Kind::scheduled, "Bericht"}), answerText("y")},
         {Turn{std::nullopt, "Routine „Bericht“", "Ein ganz normaler Satz", {{std::nullopt, "y"}}}}},
        {"placeholders are prompts",
         {userMessage({MessageBlock::makeImage("i.png")}), answerText("Ein Bild.")},
         {Turn{std::nullopt, "Nutzer", "[Bild]", {{std::nullopt, "Ein Bild."}}}}},
        {"with allNoise every user message is a prompt",
         {userText("/clear"), answerText("ok"), userText("x", AutomatedOrigin{Kind::peer, "Weckruf"})},
         {Turn{std::nullopt, "Nutzer", "/clear", {{std::nullopt, "ok"}}}, Turn{std::nullopt, "Session „Weckruf“", "x", {}}},
         true},
    };
    for (const auto& c : cases) EXPECT_EQ(Turns::from(c.messages, c.allNoise), c.turns) << c.name;
}

TEST(Turns, JsonFormLeavesOutMissingDates) {
    // The turn has a date and its answer has none, so one comparison covers both: a date key in
    // the answer, even with null, would make the objects unequal.
    Turn turn{Date::fromUnix(1741079700), "Nutzer", "a/b", {{std::nullopt, "x"}}};
    nlohmann::json j = toJson(turn);
    EXPECT_EQ(j, nlohmann::json::parse(R"({"datum":"2025-03-04T09:15:00Z","von":"Nutzer","auftrag":"a/b",
                                          "antworten":[{"text":"x"}]})"));
    // A turn without answers must still write an empty array, so that readers can loop over it
    // without asking first whether it is there.
    EXPECT_FALSE(toJson(Turn{}).contains("datum"));
    EXPECT_TRUE(toJson(Turn{}).at("antworten").is_array());
}

}  // namespace
}  // namespace brinquell
