/*
 * Checks the Markdown text that TranscriptFormatter makes of a conversation, and the German date
 * forms of DateDisplay. A large sample conversation is compared with stored golden files, whole
 * and in selections, while small ones are compared with text written in the test. Dates are built
 * in UTC and shown in local time, so the tests fix TZ and restore it. The translator and the date
 * formatter are process-wide hooks, and the test that sets them clears them again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>

#include "TestSupport.h"
#include "foundation/DateDisplay.h"
#include "foundation/Localization.h"
#include "model/TranscriptFormatter.h"

using namespace brinquell;

namespace {

// Runs the formatter in a fixed time zone and restores the one before.
class TranscriptFormatterTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) oldTz_ = tz;
        setenv("TZ", "Europe/Berlin", 1);
        // Makes the C library take up the new TZ; local time conversion need not reread the
        // variable by itself.
        tzset();
    }
    void TearDown() override {
        if (oldTz_) setenv("TZ", oldTz_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    // Empty if TZ was not set, so that TearDown removes the variable instead of setting it to an
    // empty text.
    std::optional<std::string> oldTz_;
};

// Seconds since 2001 for a UTC moment.
Date utc(int year, int month, int day, int hour, int minute) {
    // struct tm counts years from 1900 and months from 0. timegm reads the fields as UTC whatever
    // TZ says, where mktime would shift them by the Berlin offset.
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    return Date::fromUnix(static_cast<double>(timegm(&tm)));
}

MessageBlock tool(std::string name, std::string summary, std::optional<std::string> output = {}, bool isError = false) {
    ToolCall call;
    // Built before name and summary are moved from. Calls with equal name and summary get equal
    // ids.
    call.id = "t-" + name + summary;
    call.name = std::move(name);
    call.summary = std::move(summary);
    call.output = std::move(output);
    call.isError = isError;
    return MessageBlock::makeTool(std::move(call));
}

// Without a date the message is undated, as "u1" in the sample is.
ChatMessage message(std::string id, ChatRole role, std::vector<MessageBlock> blocks, std::optional<Date> date = {}) {
    ChatMessage m;
    m.id = std::move(id);
    m.role = role;
    m.date = date;
    m.blocks = std::move(blocks);
    return m;
}

// A session that shows every kind of row: an undated prompt, thirteen tool calls with a failed
// one whose output spans lines, an empty attachment, an image and a thinking-only group.
Conversation sample() {
    Conversation c;
    c.id = "code:golden";
    c.source = ChatSource::claudeCode;
    c.title = "Golden *Probe*";
    // 09:05 in Berlin, one hour ahead of UTC in winter; the July date below is two hours ahead and
    // shows as 23:30.
    c.createdAt = utc(2026, 3, 1, 8, 5);
    c.updatedAt = utc(2026, 7, 14, 21, 30);   // summer time in Berlin

    std::vector<MessageBlock> answer;
    answer.push_back(MessageBlock::makeThinking("erst überlegen"));
    answer.push_back(tool("Bash", "npm test", std::string("Zeile 1\nZeile 2\nZeile 3"), true));
    answer.push_back(tool("Read", "/src/a.ts", std::string("geheimer Inhalt")));   // success: output never shown
    answer.push_back(tool("Edit", "/src/b.ts", std::nullopt, true));               // failed without output: no arrow
    answer.push_back(tool("Grep", std::string(170, 'x')));                          // cut to 160
    answer.push_back(tool("Bash", "x", std::string(205, 'E'), true));               // cut to 200
    // Eight calls, which with the five above make thirteen, one more than the twelve that are
    // listed before the "weitere" line.
    for (int i = 6; i <= 13; ++i) answer.push_back(tool("WebFetch", "https://example.org/" + std::to_string(i)));
    answer.push_back(MessageBlock::makeText("Fertig: **alles** grün."));
    // An empty text and no text at all are different values, so both kinds of attachment are
    // covered.
    answer.push_back(MessageBlock::makeAttachment("leer.txt", std::string()));
    answer.push_back(MessageBlock::makeAttachment("ohne.txt", std::nullopt));
    answer.push_back(MessageBlock::makeAttachment("notiz.md", std::string("# Kopf\nText")));
    answer.push_back(MessageBlock::makeImage("ABCDEF.png"));
    // Stands after the other blocks, so it forms a group of its own that holds nothing but
    // thinking.
    answer.push_back(MessageBlock::makeThinking("nur gedacht"));

    c.messages = {
        message("u1", ChatRole::user, {MessageBlock::makeText("Erste Frage\nmit zwei Zeilen"), MessageBlock::makeImage("p.png")}),
        message("a1", ChatRole::assistant, std::move(answer), utc(2026, 3, 1, 8, 6)),
        message("u2", ChatRole::user, {MessageBlock::makeText("Zweite Frage")}, utc(2026, 7, 14, 21, 29)),
        message("a2", ChatRole::assistant, {MessageBlock::makeThinking("still"), MessageBlock::makeText("Ende.")},
                utc(2026, 7, 14, 21, 30)),
    };
    return c;
}

// The expected text; with BRINQUELL_UPDATE_GOLDEN set, `actual` is written in its place first.
std::string golden(const std::string& name, const std::string& actual) {
    // With the variable set, the file read back is the text just written, so the comparison passes
    // whatever the formatter gave. Read the changed golden files before keeping them.
    auto file = std::filesystem::path(BRINQUELL_FIXTURES_DIR) / "transcript" / name;
    if (std::getenv("BRINQUELL_UPDATE_GOLDEN")) test::writeFile(file, actual);
    return test::readFile(file);
}

void expectGolden(const std::string& actual, const std::string& name) { EXPECT_EQ(actual, golden(name, actual)) << name; }

}  // namespace

TEST_F(TranscriptFormatterTest, WholeConversationMatchesGolden) {
    expectGolden(TranscriptFormatter::format(sample()), "whole.md");
}

TEST_F(TranscriptFormatterTest, SelectionsMatchGolden) {
    // The second argument of format is optional: leaving it out gives the whole conversation,
    // while an empty list selects no rows at all.
    const auto c = sample();
    // A row id selects that row alone; a message id all rows of its message.
    expectGolden(TranscriptFormatter::format(c, std::vector<std::string>{"a1#a0", "a2"}), "selection.md");
    // An empty selection leaves the header, the excerpt line and the empty line.
    expectGolden(TranscriptFormatter::format(c, std::vector<std::string>{}), "empty-selection.md");
    // A thinking-only group adds nothing, not even an empty line.
    EXPECT_EQ(TranscriptFormatter::format(c, std::vector<std::string>{"a2#a0"}),
              TranscriptFormatter::format(c, std::vector<std::string>{}));
}

TEST_F(TranscriptFormatterTest, MetaLineWithProjectAndClaudeAI) {
    Conversation c;
    // There are no messages, so the expected text is the header alone, closed by an empty line.
    c.title = "T";
    c.source = ChatSource::claudeAI;
    c.project = "werkstatt";
    c.createdAt = utc(2025, 12, 31, 23, 0);   // already 2026 in Berlin
    c.updatedAt = c.createdAt;
    EXPECT_EQ(TranscriptFormatter::format(c),
              "### Chat: T\nQuelle: claude.ai · Projekt: werkstatt · Zeitraum: 01.01.2026, 00:00 – 01.01.2026, 00:00\n\n");
}

TEST_F(TranscriptFormatterTest, TitleAndProjectStayOnTheirLines) {
    Conversation c;
    // Each break becomes one blank, "\r\n" and U+2028 included. The false "### Chat:" stays in the
    // text but no longer starts a line, so it cannot pass as a heading; the same holds for
    // "Quelle: x" in the project.
    c.title = "Erster\nZweiter\r\n### Chat: Falsch\u2028Ende";
    c.source = ChatSource::claudeCode;
    c.project = "ordner\nQuelle: x";
    c.createdAt = utc(2026, 1, 2, 11, 0);
    c.updatedAt = c.createdAt;
    EXPECT_EQ(TranscriptFormatter::format(c),
              "### Chat: Erster Zweiter ### Chat: Falsch Ende\nQuelle: Claude Code · Projekt: ordner Quelle: x · "
              "Zeitraum: 02.01.2026, 12:00 – 02.01.2026, 12:00\n\n");
}

TEST_F(TranscriptFormatterTest, WordsAndDatesGoThroughTheHooks) {
    // The hook gets the German pattern with "%1" still in it, and the number is filled in
    // afterwards. Texts it doesn't know go back unchanged, which is why "Zeitraum" stays German
    // below.
    l10n::setTranslator([](const char*, const std::string& german) {
        if (german == "Nutzer") return std::string("User");
        if (german == "… und %1 weitere") return std::string("… and %1 more");
        return german;
    });
    // Replaces every medium date by a fixed word, so the checks below need no real dates.
    DateDisplay::setMediumFormatter([](Date) { return std::string("DATE"); });
    Conversation c;
    c.title = "T";
    std::vector<MessageBlock> calls;
    // Fourteen calls in one group: twelve are listed and the last line counts the other 2.
    for (int i = 0; i < 14; ++i) calls.push_back(tool("Bash", "ls"));
    c.messages = {message("u", ChatRole::user, {MessageBlock::makeText("hi")}, Date{1}),
                  message("a", ChatRole::assistant, calls)};
    auto text = TranscriptFormatter::format(c);
    // Both hooks are cleared before the checks, so that a failing check cannot leave them set for
    // later tests.
    l10n::setTranslator({});
    DateDisplay::setMediumFormatter({});
    EXPECT_NE(text.find("Zeitraum: DATE – DATE\n"), std::string::npos) << text;
    EXPECT_NE(text.find("**User (DATE):** hi\n\n"), std::string::npos) << text;
    EXPECT_NE(text.find("- … and 2 more\n\n"), std::string::npos) << text;
}

// A plain TEST without the fixture, because it needs UTC instead of Berlin; it therefore saves and
// restores TZ itself.
TEST(DateDisplay, GermanShortForms) {
    const char* old = std::getenv("TZ");
    std::optional<std::string> oldTz = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("TZ", "UTC", 1);
    tzset();
    // The present moment is passed in, so the result does not depend on the day the test runs.
    const Date now = utc(2026, 12, 16, 13, 38);
    struct Case { Date date; const char* text; };
    // The form depends on how the date lies to now: the same day gives the time alone, another day
    // of the same year gives day, month and time, and another year gives the date with its year
    // but no time. Later dates follow the same rule as earlier ones. "März" is written out, while
    // "Sept." is shortened.
    const Case cases[] = {
        {utc(2026, 12, 16, 9, 5), "09:05"},           // earlier today
        {utc(2026, 12, 16, 23, 59), "23:59"},         // later today
        {utc(2026, 12, 15, 13, 0), "15. Dez., 13:00"},
        {utc(2026, 1, 1, 0, 0), "1. Jan., 00:00"},
        {utc(2026, 3, 9, 7, 4), "9. März, 07:04"},
        {utc(2025, 12, 31, 12, 0), "31. Dez. 2025"},
        {utc(2027, 9, 2, 12, 0), "2. Sept. 2027"},
    };
    for (const auto& c : cases) EXPECT_EQ(DateDisplay::germanShort(c.date, now), c.text);
    // The medium form takes no present moment: it has two-digit day and month, the year and the
    // time in each case.
    EXPECT_EQ(DateDisplay::germanMedium(utc(2026, 3, 9, 7, 4)), "09.03.2026, 07:04");
    if (oldTz) setenv("TZ", oldTz->c_str(), 1);
    else unsetenv("TZ");
    tzset();
}
