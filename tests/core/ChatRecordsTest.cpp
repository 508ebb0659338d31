/*
 * Checks chat records in memory and in their stored JSON: texts and labels, strict decoding,
 * placeholder titles, sharing of messages between copies, and equality. Two helpers build the same
 * sample afresh at each call, so a test can edit its own and still compare it with an untouched
 * one. The stored form is tested from two sides: parsed as plain JSON to pin its shape, and passed
 * through decodeConversation to pin what comes back. The title test swaps the translator used by
 * both directions and clears it again in every round.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "foundation/Localization.h"
#include "model/ChatRecords.h"

using namespace brinquell;

namespace {

// Holds text, thinking, a tool call, attachments without and with content, and an image. Tests
// address these blocks by index, such as blocks[2] for the tool call, so new blocks belong at the
// end.
ChatMessage sampleMessage() {
    ToolCall call{"t1", "Bash", "List — ls", std::string("a\nb"), true, std::vector<std::string>{"ab.png"}};
    return ChatMessage{"m1",
                       ChatRole::assistant,
                       Date{7.5e8 + 0.125},
                       {MessageBlock::makeText("Hallo"), MessageBlock::makeThinking("hmm"), MessageBlock::makeTool(call),
                        MessageBlock::makeAttachment("notes.txt", std::nullopt),
                        MessageBlock::makeAttachment("a.md", std::string("# A")), MessageBlock::makeImage("cd.jpg")},
                       AutomatedOrigin{AutomatedOrigin::Kind::peer, std::string("Bob")}};
}

Conversation sampleConversation() {
    Conversation c;
    c.id = "code:S1";
    c.source = ChatSource::claudeCode;
    c.title = "Titel";
    c.createdAt = Date{7.5e8};
    // 60.25 has an exact binary form, as has the 0.125 in the message date, so times can be
    // compared with == after a round trip.
    c.updatedAt = Date{7.5e8 + 60.25};
    c.project = "werkstatt";
    c.messages = {sampleMessage()};
    return c;
}

}  // namespace

TEST(ChatRecords, TextsAndLabels) {
    ChatMessage m = sampleMessage();
    // This second text block comes after the image; text() skips all that lies between and joins
    // the two with a blank line.
    m.blocks.push_back(MessageBlock::makeText("Welt"));
    EXPECT_EQ(m.text(), "Hallo\n\nWelt");
    // One entry per block, the empty ones of thinking and image included; an attachment without
    // content keeps its space.
    EXPECT_EQ(m.searchableText(), "Hallo\n\nBash List — ls\nnotes.txt \na.md # A\n\nWelt");
    EXPECT_EQ(ChatMessage{}.text(), "");

    ChatMessage long_;
    // The limit of 5000 applies to the content alone: the name and the space come on top, so 6000
    // characters of content give a text of 5002.
    long_.blocks = {MessageBlock::makeAttachment("f", std::string(6000, 'x'))};
    EXPECT_EQ(long_.searchableText(), "f " + std::string(5000, 'x'));

    using K = AutomatedOrigin::Kind;
    EXPECT_EQ((AutomatedOrigin{K::scheduled, std::string("Täglich")}).label(), "Geplante Aufgabe „Täglich“");
    // A scheduled origin without a name keeps the empty quotation marks, while a peer whose name
    // is missing or empty gets a different sentence. A request ignores its name.
    EXPECT_EQ((AutomatedOrigin{K::scheduled, std::nullopt}).label(), "Geplante Aufgabe „“");
    EXPECT_EQ((AutomatedOrigin{K::peer, std::string("Bob")}).label(), "Nachricht von „Bob“");
    EXPECT_EQ((AutomatedOrigin{K::peer, std::string("")}).label(), "Nachricht einer anderen Session");
    EXPECT_EQ((AutomatedOrigin{K::peer, std::nullopt}).label(), "Nachricht einer anderen Session");
    EXPECT_EQ((AutomatedOrigin{K::request, std::string("x")}).label(), "Automatischer Auftrag");
}

TEST(ChatRecords, StoredFormRoundTripsAndHasTheFixedShape) {
    Conversation c = sampleConversation();
    std::string text = encodeConversation(c);
    auto j = nlohmann::json::parse(text);
    // A false isArchived is written out, but an unset automated or model leaves no key at all, not
    // even null.
    EXPECT_EQ(j["isArchived"], false);
    EXPECT_FALSE(j.contains("automated"));
    EXPECT_FALSE(j.contains("model"));
    EXPECT_EQ(j["source"], "claudeCode");
    const auto& blocks = j["messages"][0]["blocks"];
    EXPECT_EQ(blocks[0], nlohmann::json::parse(R"({"text":{"_0":"Hallo"}})"));
    EXPECT_EQ(blocks[2]["tool"]["_0"]["images"], nlohmann::json::parse(R"(["ab.png"])"));
    // Attachments use named keys where text and tool use "_0", and missing content drops its key.
    EXPECT_EQ(blocks[3], nlohmann::json::parse(R"({"attachment":{"name":"notes.txt"}})"));
    EXPECT_EQ(blocks[4], nlohmann::json::parse(R"({"attachment":{"name":"a.md","content":"# A"}})"));
    EXPECT_EQ(j["messages"][0]["automated"], nlohmann::json::parse(R"({"kind":"peer","name":"Bob"})"));

    auto back = decodeConversation(text);
    ASSERT_TRUE(back);
    // The fields are compared one by one because == on conversations ignores title, automated and
    // the messages' content, so it would pass on a damaged copy.
    EXPECT_EQ(back->title, c.title);
    EXPECT_EQ(back->createdAt.seconds, c.createdAt.seconds);
    EXPECT_EQ(back->updatedAt.seconds, c.updatedAt.seconds);
    EXPECT_EQ(back->project, c.project);
    EXPECT_EQ(back->model, std::nullopt);
    EXPECT_EQ(back->automated, std::nullopt);
    EXPECT_EQ(back->messages, c.messages);

    c.automated = true;
    c.isArchived = true;
    auto again = decodeConversation(encodeConversation(c));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->automated, true);
    EXPECT_TRUE(again->isArchived);
}

// A chat without a title of its own is stored under the German key, so that a record written in
// one interface language reads in the other.
TEST(ChatRecords, PlaceholderTitlesFollowTheReadersLanguage) {
    // Stands in for an English interface: it knows the two placeholder titles and hands back other
    // German text unchanged.
    const auto english = [](const char*, const std::string& german) {
        if (german == "Unbenannte Sitzung") return std::string("Untitled session");
        if (german == "Unbenannter Chat") return std::string("Untitled chat");
        return german;
    };
    // The flag chooses the translator for writing only; each stored text is then read in both
    // languages.
    struct Case {
        std::string title;
        bool writtenInEnglish;
        std::string stored;
        std::string readInEnglish;
        std::string readInGerman;
    };
    const Case cases[] = {
        {"Unbenannte Sitzung", false, "Unbenannte Sitzung", "Untitled session", "Unbenannte Sitzung"},
        {"Untitled session", true, "Unbenannte Sitzung", "Untitled session", "Unbenannte Sitzung"},
        {"Untitled chat", true, "Unbenannter Chat", "Untitled chat", "Unbenannter Chat"},
        // A title the user gave stays as written, whatever language reads it.
        {"Untitled session", false, "Untitled session", "Untitled session", "Untitled session"},
        {"Titel", true, "Titel", "Titel", "Titel"},
    };
    for (const auto& k : cases) {
        Conversation c = sampleConversation();
        c.title = k.title;
        // An empty Translator means German. With the English one, "Untitled chat" is recognised as
        // a placeholder and stored as "Unbenannter Chat"; without it, "Untitled session" matches
        // no placeholder and is stored as it stands.
        l10n::setTranslator(k.writtenInEnglish ? l10n::Translator(english) : l10n::Translator());
        const std::string text = encodeConversation(c);
        EXPECT_EQ(nlohmann::json::parse(text)["title"], k.stored) << k.title;
        l10n::setTranslator(english);
        auto inEnglish = decodeConversation(text);
        // The translator is cleared before ASSERT_TRUE, which leaves the test on failure and would
        // otherwise pass the English one on to later tests.
        l10n::setTranslator({});
        auto inGerman = decodeConversation(text);
        ASSERT_TRUE(inEnglish && inGerman);
        EXPECT_EQ(inEnglish->title, k.readInEnglish) << k.title;
        EXPECT_EQ(inGerman->title, k.readInGerman) << k.title;
    }
}

TEST(ChatRecords, DecodingIsStrict) {
    // The valid base for all the broken variants. It has nulls for optional values, lacks the
    // optional "model", and carries unknown keys ("extra", "unknown") that decoding must skip.
    const std::string ok = R"({"id":"ai:1","source":"claudeAI","title":"T","createdAt":1,"updatedAt":2.5,
        "messages":[{"id":"m","role":"user","blocks":[{"text":{"_0":"x"},"extra":1}],"date":null,"automated":null}],
        "isArchived":false,"project":null,"unknown":[1]})";
    auto good = decodeConversation(ok);
    ASSERT_TRUE(good);
    EXPECT_EQ(good->project, std::nullopt);
    EXPECT_EQ(good->messages.at(0).date, std::nullopt);
    EXPECT_EQ(good->messages.at(0).blocks.at(0), MessageBlock::makeText("x"));

    struct Case { std::string from, to; };
    // Each row replaces one fragment of the valid text, so a rejection can only come from that
    // change.
    const Case broken[] = {
        {R"("isArchived":false,)", ""},                        // no default for a missing key
        {R"("isArchived":false)", R"("isArchived":null)"},
        {R"("title":"T")", R"("title":3)"},
        {R"("source":"claudeAI")", R"("source":"ClaudeAI")"},  // raw values are case-sensitive
        {R"("role":"user")", R"("role":"system")"},
        {R"("project":null)", R"("project":7)"},               // an optional value of the wrong type
        {R"("automated":null)", R"("automated":{"kind":"cron"})"},
        {R"({"text":{"_0":"x"},"extra":1})", R"({"text":{"_0":"x"},"image":{"_0":"y"}})"},
        {R"({"text":{"_0":"x"},"extra":1})", R"({"extra":1})"},
        {R"({"text":{"_0":"x"},"extra":1})", R"({"attachment":{"content":"c"}})"},
    };
    for (const auto& b : broken) {
        std::string doc = ok;
        auto at = doc.find(b.from);
        // Stops when a fragment no longer occurs in the base text; replace would throw at npos.
        ASSERT_NE(at, std::string::npos) << b.from;
        doc.replace(at, b.from.size(), b.to);
        std::string error;
        EXPECT_FALSE(decodeConversation(doc, &error)) << doc;
        EXPECT_FALSE(error.empty());
    }
    std::string twoKeys = ok;
    // 9 is the length of "extra":1 with its quotes. The block then has two known keys, text and
    // image; next to an unknown key the same text block was accepted.
    twoKeys.replace(twoKeys.find(R"("extra":1)"), 9, R"("image":{"_0":"y"})");
    std::string error;
    EXPECT_FALSE(decodeConversation(twoKeys, &error));
    EXPECT_EQ(error, "Invalid number of keys found, expected one.");
}

TEST(ChatRecords, CopiedBlocksOwnTheirToolCall) {
    const auto a = MessageBlock::makeTool(ToolCall{"t1", "Bash", "ls", std::string("aus"), false, std::nullopt});
    auto b = a;
    // Although tool is used like a pointer, copying a block copies the call behind it, so this
    // edit must not reach a.
    b.tool->output = "anders";
    EXPECT_EQ(a.tool->output, std::optional<std::string>("aus"));
    EXPECT_NE(a, b);
    // Assignment must copy the call just as construction does; the edit of images below checks
    // that.
    b = a;
    EXPECT_EQ(a, b);
    b.tool->images = std::vector<std::string>{"x.png"};
    EXPECT_FALSE(a.tool->images);
    // A block of another kind reads an empty call.
    EXPECT_EQ(*MessageBlock::makeText("x").tool, ToolCall{});
}

TEST(ChatRecords, CopiesShareMessagesUntilOneIsEdited) {
    Conversation a = sampleConversation();
    // A second message is needed to show that editing index 0 leaves index 1 shared.
    a.messages.push_back(ChatMessage{"m2", ChatRole::user, std::nullopt, {MessageBlock::makeText("Frage")}, std::nullopt});
    Conversation b = a;
    EXPECT_EQ(&b.messages[0], &a.messages[0]);
    EXPECT_TRUE(b.messages.shares(1, a.messages, 1));

    // Editing a shared message copies it: the other list keeps what it had.
    b.messages.edit(0).blocks.clear();
    EXPECT_TRUE(b.messages[0].blocks.empty());
    EXPECT_EQ(a.messages[0], sampleMessage());
    EXPECT_FALSE(b.messages.shares(0, a.messages, 0));
    EXPECT_TRUE(b.messages.shares(1, a.messages, 1));
    // One held by this list alone is edited in place.
    const ChatMessage* own = &b.messages[0];
    // The edit above already gave b its own copy, so this one must keep the address. The pointer
    // has to be taken after that first edit, since before it the message was still a's.
    b.messages.edit(0).id = "m1b";
    EXPECT_EQ(&b.messages[0], own);
    EXPECT_EQ(a.messages[0].id, "m1");

    // Equal lists whether shared or not; a list differs from one with an edited message.
    Conversation c = a;
    // Building the list from single messages makes new copies, which are equal to a's but not
    // shared with them.
    c.messages = {a.messages[0], a.messages[1]};
    EXPECT_FALSE(c.messages.shares(0, a.messages, 0));
    EXPECT_EQ(c.messages, a.messages);
    EXPECT_FALSE(b.messages == a.messages);
}

TEST(ChatRecords, EncodingInPiecesGivesTheWholeText) {
    Conversation plain = sampleConversation();
    Conversation empty = plain;
    empty.messages.clear();
    Conversation tricky = plain;
    // Text that looks like the key, in the fields before it and after it.
    tricky.id = R"(code:"messages":[]\)";
    // The id above ends in a backslash, which has to be escaped or it would swallow the closing
    // quote in the JSON.
    tricky.title = R"("messages":[] „Titel“)";
    tricky.model = "claude";
    tricky.automated = true;
    tricky.messages.push_back(ChatMessage{"m2", ChatRole::user, Date{1}, {MessageBlock::makeText(R"("messages":[])")}, std::nullopt});
    for (const Conversation* c : {&plain, &empty, &tricky}) {
        std::string joined;
        std::size_t pieces = 0;
        // Each piece is appended within the call, so the test does not depend on how long the view
        // stays valid.
        encodeConversation(*c, [&](std::string_view piece) {
            joined += piece;
            ++pieces;
        });
        EXPECT_EQ(joined, encodeConversation(*c)) << c->id;
        // At least one piece per message and two more: 2 for the empty chat, 3 for the plain one,
        // 4 for the tricky one. Handing over the whole text at once would fail here.
        EXPECT_GE(pieces, c->messages.size() + 2) << c->id;
    }
}

TEST(ChatRecords, EqualityAndHashing) {
    Conversation a = sampleConversation();
    Conversation b = a;
    b.title = "anders";
    b.messages.edit(0).blocks.clear();
    b.automated = true;
    EXPECT_EQ(a, b);   // same id, updatedAt and message count
    // Equal values must have equal hashes, so hashValue may not take in the title, the blocks or
    // automated, which differ here.
    EXPECT_EQ(hashValue(a), hashValue(b));
    b.updatedAt.seconds += 1;
    EXPECT_NE(a, b);

    ChatMessage m = sampleMessage(), n = sampleMessage();
    EXPECT_EQ(m, n);
    EXPECT_EQ(hashValue(m), hashValue(n));
    // Messages, unlike conversations, compare their full content, down to the output of a tool
    // call.
    n.blocks[2].tool->output = std::nullopt;
    EXPECT_NE(m, n);
    EXPECT_NE(MessageBlock::makeText("x"), MessageBlock::makeThinking("x"));
    // Missing content and empty content are different values.
    EXPECT_NE(MessageBlock::makeAttachment("a", std::nullopt), MessageBlock::makeAttachment("a", std::string()));
    EXPECT_EQ(MessageBlock::makeAttachment("a", std::nullopt), MessageBlock::makeAttachment("a", std::nullopt));

    EXPECT_EQ(fromRawValue<ChatSource>("claudeCode"), ChatSource::claudeCode);
    EXPECT_EQ(fromRawValue<ChatSource>("claudecode"), std::nullopt);
    EXPECT_EQ(fromRawValue<AutomatedOrigin::Kind>("peer"), AutomatedOrigin::Kind::peer);
}
