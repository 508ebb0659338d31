/*
 * Checks how a conversation becomes a flat list of transcript rows, and how tool calls are sorted
 * into categories, counted and put into German phrases. The small builders make conversations in
 * memory, so expected row ids can be read off the block positions in each test. The row tests pass
 * such a conversation to Transcript::rows and keep it alive while they look at the result, because
 * rows refer into it. The activity tests call the category, phrase and summary functions directly.
 */
#include <gtest/gtest.h>

#include "model/Transcript.h"

using namespace brinquell;

namespace {

// The id is built before the name is moved away; in the other order it would read a moved-from
// string. Two calls with one name share an id, e.g. "t-Bash".
MessageBlock tool(std::string name, std::string summary = "s") {
    ToolCall call;
    call.id = "t-" + name;
    call.name = std::move(name);
    call.summary = std::move(summary);
    return MessageBlock::makeTool(std::move(call));
}

ChatMessage message(std::string id, ChatRole role, std::vector<MessageBlock> blocks, std::optional<Date> date = {}) {
    ChatMessage m;
    m.id = std::move(id);
    m.role = role;
    m.date = date;
    m.blocks = std::move(blocks);
    return m;
}

Conversation conversationOf(std::vector<ChatMessage> messages) {
    Conversation c;
    c.id = "code:x";
    c.messages = std::move(messages);
    return c;
}

}  // namespace

// A prompt gives one row with the bare message id. In an answer, a run of thinking and tool blocks
// becomes one activity row, and a text block ends the run. The row id carries the index of its
// first block: in M, blocks 0 to 2 form "M#a0", the text at 3 is "M#3" and the tool at 4 is
// "M#a4".
TEST(TranscriptRows, IdsAndLastFlagsFollowBlockPositions) {
    // The answer [thinking, tool, tool, text, tool, text] between two prompts.
    auto conversation = conversationOf({
        message("P", ChatRole::user, {MessageBlock::makeText("Frage"), MessageBlock::makeImage("a.png")}, Date{5}),
        message("M", ChatRole::assistant,
                {MessageBlock::makeThinking("hm"), tool("Bash"), tool("Read"), MessageBlock::makeText("eins"),
                 tool("Edit"), MessageBlock::makeText("zwei")},
                Date{7}),
        message("E", ChatRole::assistant, {}),
        message("Q", ChatRole::user, {MessageBlock::makeText("noch")}),
        message("N", ChatRole::assistant, {MessageBlock::makeText(""), tool("Grep"), MessageBlock::makeThinking("")}),
    });
    auto rows = Transcript::rows(conversation);

    struct Expected {
        const char* id;
        const char* messageId;
        TranscriptRow::Kind::Case kase;
        bool last;
        std::size_t blocks;
    };
    using C = TranscriptRow::Kind::Case;
    // Only the last row of a message carries the flag. Empty thinking still counts as a block: in
    // N, Grep at 1 and the empty thinking at 2 make up "N#a1" with two blocks.
    const Expected expected[] = {
        {"P", "P", C::user, true, 0},
        {"M#a0", "M", C::activity, false, 3},
        {"M#3", "M", C::assistantText, false, 0},
        {"M#a4", "M", C::activity, false, 1},
        {"M#5", "M", C::assistantText, true, 0},
        // "E" has no blocks and gives no row; "M#5" keeps its flag.
        {"Q", "Q", C::user, true, 0},
        {"N#0", "N", C::assistantText, false, 0},   // an empty text still gives a row
        {"N#a1", "N", C::activity, true, 2},
    };
    // A wrong row count must stop the test here, since the loop indexes both lists with the same
    // i.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(rows[i].id, expected[i].id);
        EXPECT_EQ(rows[i].messageId(), expected[i].messageId);
        EXPECT_EQ(rows[i].kind.kase, expected[i].kase);
        EXPECT_EQ(rows[i].isLastOfMessage, expected[i].last);
        // Each row is asked for blocks(), so prompts and texts have to answer with an empty range.
        EXPECT_EQ(rows[i].kind.blocks().size(), expected[i].blocks);
    }
    EXPECT_EQ(rows[0].kind.message(), conversation.messages[0]);   // the prompt whole, images included
    EXPECT_EQ(rows[0].date, Date{5});
    EXPECT_EQ(rows[1].date, Date{7});
    EXPECT_EQ(rows[1].role, ChatRole::assistant);
    EXPECT_EQ(rows[2].kind.text(), "eins");
}

TEST(TranscriptRows, RowsFromAMessageOnAreTheTailOfAllRows) {
    auto conversation = conversationOf({
        message("P", ChatRole::user, {MessageBlock::makeText("Frage")}),
        message("M", ChatRole::assistant, {tool("Bash"), MessageBlock::makeText("eins"), tool("Edit")}),
        message("E", ChatRole::assistant, {}),
        message("Q", ChatRole::user, {MessageBlock::makeText("noch")}),
    });
    const auto all = Transcript::rows(conversation);
    // The first row of each message (the empty answer has none), and past the end.
    const std::size_t firstRow[] = {0, 1, 4, 4, 5};
    // The five rows are one for P, three for M and one for Q. E has no row, so starting at message
    // 2 or at message 3 both begin at row 4. Index 4 equals the number of messages and gives an
    // empty tail.
    for (std::size_t k = 0; k < std::size(firstRow); ++k) {
        SCOPED_TRACE(k);
        const auto tail = Transcript::rows(conversation, k);
        EXPECT_EQ(tail, std::vector<TranscriptRow>(all.begin() + static_cast<std::ptrdiff_t>(firstRow[k]), all.end()));
    }
}

TEST(TranscriptRows, AppendedBlocksKeepEarlierIds) {
    auto before = conversationOf({message("M", ChatRole::assistant, {MessageBlock::makeText("a"), tool("Bash")})});
    auto after = before;
    // Read joins Bash in the run that starts at block 1, so the id "M#a1" stays and its block
    // count grows from 1 to 2. The attachment at index 3 ends the run and becomes "M#3".
    after.messages.edit(0).blocks.push_back(tool("Read"));
    after.messages.edit(0).blocks.push_back(MessageBlock::makeAttachment("f.txt", std::nullopt));
    after.messages.push_back(message("Q", ChatRole::user, {MessageBlock::makeText("q")}));

    auto a = Transcript::rows(before);
    auto b = Transcript::rows(after);
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[0], a[0]);
    EXPECT_EQ(b[1].id, a[1].id);                 // the pending activity row grew under the same id
    EXPECT_EQ(b[1].kind.blocks().size(), 2u);
    EXPECT_FALSE(b[1].isLastOfMessage);
    EXPECT_EQ(b[2].id, "M#3");
    EXPECT_TRUE(b[2].isLastOfMessage);
    const auto empty = conversationOf({});
    EXPECT_TRUE(Transcript::rows(empty).empty());
}

TEST(TranscriptRows, SearchTextPerKind) {
    const auto conversation = conversationOf({
        message("P", ChatRole::user, {MessageBlock::makeText("Hallo"), MessageBlock::makeAttachment("a.txt", "inhalt")}),
        message("M", ChatRole::assistant,
                {MessageBlock::makeThinking("geheim"), tool("Bash", "ls -la"), tool("Read", ""),
                 MessageBlock::makeAttachment("b.txt", std::nullopt), MessageBlock::makeAttachment("c.txt", "x"),
                 MessageBlock::makeImage("i.png")}),
    });
    auto rows = Transcript::rows(conversation);
    // The prompt is one row whatever its blocks. In the answer, thinking, Bash and Read share a
    // row, while both attachments and the image get one each: 1 + 1 + 3 = 5.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].searchText(), "Hallo\na.txt inhalt");
    EXPECT_EQ(rows[1].searchText(), "Bash ls -la\nRead ");   // thinking gives nothing; empty summary keeps the blank
    EXPECT_EQ(rows[2].searchText(), "b.txt ");
    EXPECT_EQ(rows[3].searchText(), "c.txt x");
    EXPECT_EQ(rows[4].searchText(), "");
}

TEST(TranscriptRows, EqualityAndHashCoverKindPayload) {
    // Both conversations have the same ids, role and tool name, so their rows differ in the tool
    // summary alone. An equality that stopped at the ids would miss such a change.
    const auto one = conversationOf({message("M", ChatRole::assistant, {tool("Bash", "a")})});
    const auto other = conversationOf({message("M", ChatRole::assistant, {tool("Bash", "b")})});
    const auto same = one;   // equal content in another place
    auto a = Transcript::rows(one);
    auto b = Transcript::rows(other);
    auto c = Transcript::rows(same);
    EXPECT_NE(a[0], b[0]);
    EXPECT_EQ(a[0], c[0]);
    // Equal rows must hash equally, or hashed containers would not find them. Unequal rows may
    // collide, so nothing is asked of their hashes.
    EXPECT_EQ(std::hash<TranscriptRow>{}(a[0]), std::hash<TranscriptRow>{}(c[0]));
}

TEST(TranscriptRows, RowsReferToTheConversationInsteadOfCopying) {
    const auto conversation = conversationOf({
        message("P", ChatRole::user, {MessageBlock::makeText("Frage")}),
        message("M", ChatRole::assistant,
                {MessageBlock::makeThinking("hm"), tool("Bash"), MessageBlock::makeText("Antwort"),
                 MessageBlock::makeAttachment("a.txt", "inhalt")}),
    });
    // The checks below compare addresses, so a copy with equal content would fail them. For users
    // of the rows this means that the conversation must outlive them.
    auto rows = Transcript::rows(conversation);
    ASSERT_EQ(rows.size(), 4u);
    const auto& answer = conversation.messages[1];
    EXPECT_EQ(&rows[0].kind.message(), &conversation.messages[0]);
    EXPECT_EQ(rows[1].kind.blocks().data(), answer.blocks.data());
    EXPECT_EQ(&rows[2].kind.text(), &answer.blocks[2].value);
    EXPECT_EQ(&rows[3].kind.content(), &answer.blocks[3].content);
}

TEST(TranscriptActivity, ToolCategories) {
    // The cases fix which category wins when a name seems to fit several: WebSearch is a search
    // although it begins with Web, and mcp__browser__read_page is a read although it names a
    // browser. TASK counts like Task, but TaskCreate and MultiEdit do not match through a part of
    // their name.
    const std::pair<const char*, const char*> cases[] = {
        {"Bash", "bash"}, {"mcp__ide__terminal_run", "bash"},
        {"Read", "read"}, {"mcp__browser__read_page", "read"}, {"get_page_text", "read"},
        {"Edit", "edit"}, {"Write", "edit"}, {"NotebookEdit", "edit"}, {"MultiEdit", "other"},
        {"Grep", "search"}, {"Glob", "search"}, {"find", "search"}, {"WebSearch", "search"},
        {"WebFetch", "web"}, {"mcp__x__navigate_browser", "web"}, {"fetch_url", "web"},
        {"take_screenshot", "ui"}, {"computer", "ui"}, {"Browser_click", "ui"},
        {"Agent", "agent"}, {"TASK", "agent"}, {"Task", "agent"}, {"TaskCreate", "other"},
        {"TodoWrite", "other"}, {"", "other"},
    };
    for (const auto& [name, category] : cases) EXPECT_EQ(Transcript::category(name), category) << name;
}

TEST(TranscriptActivity, PhrasesForEveryCategory) {
    struct Case { const char* category; const char* one; const char* three; };
    // Counts of one and three cover singular and plural. A category the function does not know
    // takes the wording of "other".
    const Case cases[] = {
        {"bash", "1 Befehl ausgeführt", "3 Befehle ausgeführt"},
        {"read", "1 Datei gelesen", "3 Dateien gelesen"},
        {"edit", "1 Datei bearbeitet", "3 Dateien bearbeitet"},
        {"search", "1 Suche", "3 Suchen"},
        {"web", "1 Webzugriff", "3 Webzugriffe"},
        {"ui", "1 Bedienschritt", "3 Bedienschritte"},
        {"agent", "1 Subagent", "3 Subagenten"},
        {"other", "1 Werkzeug verwendet", "3 Werkzeuge verwendet"},
        {"unknown", "1 Werkzeug verwendet", "3 Werkzeuge verwendet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        EXPECT_EQ(Transcript::phrase(c.category, 1), c.one);
        EXPECT_EQ(Transcript::phrase(c.category, 3), c.three);
    }
    // Zero takes the plural, and large counts are written without a thousands separator.
    EXPECT_EQ(Transcript::phrase("search", 0), "0 Suchen");
    EXPECT_EQ(Transcript::phrase("bash", 1234), "1234 Befehle ausgeführt");
}

TEST(TranscriptActivity, SummaryOrderThinkingAndEllipsis) {
    using B = std::vector<MessageBlock>;
    const MessageBlock think = MessageBlock::makeThinking("…");
    struct Case { const char* what; B blocks; const char* summary; };
    // Tools are counted per category, in the order in which the categories first appear, and at
    // most four phrases are shown. With six categories, Agent, computer, Bash and Read keep their
    // phrases, and the ellipsis stands for Edit and Grep. Thinking is named only when no tool call
    // is there, and then once for however many blocks.
    const Case cases[] = {
        {"first appearance order, thinking unmentioned",
         {think, tool("Bash"), tool("Read"), tool("Read"), tool("Edit")},
         "1 Befehl ausgeführt, 2 Dateien gelesen, 1 Datei bearbeitet"},
        {"thinking alone", {think, think}, "Nachgedacht"},
        {"four categories, no ellipsis",
         {tool("Bash"), tool("Read"), tool("Edit"), tool("Grep")},
         "1 Befehl ausgeführt, 1 Datei gelesen, 1 Datei bearbeitet, 1 Suche"},
        {"five categories",
         {tool("Bash"), tool("Read"), tool("Edit"), tool("Grep"), tool("WebFetch")},
         "1 Befehl ausgeführt, 1 Datei gelesen, 1 Datei bearbeitet, 1 Suche …"},
        {"six categories",
         {tool("Agent"), tool("computer"), tool("Bash"), tool("Read"), tool("Edit"), tool("Grep")},
         "1 Subagent, 1 Bedienschritt, 1 Befehl ausgeführt, 1 Datei gelesen …"},
        {"other blocks ignored", {MessageBlock::makeText("x"), MessageBlock::makeImage("i")}, ""},
        {"empty", {}, ""},
        {"empty summaries still count", {tool("Bash", ""), tool("Bash", "")}, "2 Befehle ausgeführt"},
    };
    for (const auto& c : cases) EXPECT_EQ(Transcript::activitySummary(c.blocks), c.summary) << c.what;
}
