/*
 * Feeds hand-written JSON session records one at a time to a SessionParser and checks the
 * Conversation that finish() makes of them. The helpers prompt, assistant and toolResult splice
 * their arguments into record text, which Feed parses with simdjson and hands on. Order matters: a
 * prompt ends the running answer, and a tool call has to come before its result. Several tests
 * call finish() between records, so it must leave the parser ready to take more.
 */
#include <gtest/gtest.h>
#include <simdjson.h>

#include <filesystem>

#include "TestSupport.h"
#include "foundation/Crypto.h"
#include "model/SessionParser.h"

using namespace brinquell;
using ClaudeCodeImporter::SessionParser;

namespace {

// Feeds JSON records to a parser, one per call, as the reader does.
struct Feed {
    // Without a folder the parser stores no images and puts placeholders in their place. The fixed
    // session id "S1" is what the tests later see as "code:S1".
    explicit Feed(std::optional<std::filesystem::path> imageDir = std::nullopt) : parser("S1", std::move(imageDir)) {}

    // The simdjson parser lives only for this call, and the element points into its memory. The
    // tests look at strings long after that, so consume() has to copy what it keeps. Returning the
    // feed lets records be chained in reading order.
    Feed& operator()(std::string_view json) {
        simdjson::dom::parser p;
        simdjson::dom::element e;
        auto err = p.parse(simdjson::padded_string(json)).get(e);
        // An expectation rather than an assertion: a mistyped record is reported with its text and
        // skipped, and the records after it are still fed.
        EXPECT_FALSE(err) << json;
        if (!err) parser.consume(e);
        return *this;
    }
    // "proj-folder" is the fallback project name, seen only when no record names a usable working
    // folder.
    std::optional<Conversation> finish() const { return parser.finish("proj-folder"); }

    SessionParser parser;
};

// The text goes into the JSON string unescaped, so a caller writes a line break as "\\n" in C++
// and must escape quotes itself. The default time is the earliest of the three helpers.
std::string prompt(std::string_view uuid, std::string_view text, std::string_view ts = "2025-06-01T12:00:00Z") {
    return R"({"type":"user","uuid":")" + std::string(uuid) + R"(","timestamp":")" + std::string(ts) +
           R"(","cwd":"/home/u/werkstatt","message":{"role":"user","content":")" + std::string(text) + R"("}})";
}

// The content is spliced in as raw JSON, usually an array of blocks. The fixed time is one minute
// after that of prompt(), whatever the order of feeding.
std::string assistant(std::string_view uuid, std::string_view content, std::string_view model = "claude-x") {
    return R"({"type":"assistant","uuid":")" + std::string(uuid) +
           R"(","timestamp":"2025-06-01T12:01:00Z","message":{"model":")" + std::string(model) +
           R"(","content":)" + std::string(content) + "}}";
}

// The content is raw JSON, so a plain string needs its own quotes, as in R"("x")". The record has
// the type "user" like a typed prompt; only the tool_result block tells the parser that it answers
// a call.
std::string toolResult(std::string_view uuid, std::string_view id, std::string_view content, bool error = false) {
    return R"({"type":"user","uuid":")" + std::string(uuid) +
           R"(","timestamp":"2025-06-01T12:02:00Z","message":{"role":"user","content":[{"type":"tool_result","tool_use_id":")" +
           std::string(id) + R"(","content":)" + std::string(content) + (error ? R"(,"is_error":true)" : "") + "}]}}";
}

}  // namespace

// The result r1 stands between a2 and a3 yet does not split the answer, so a1, a2 and a3 form one
// message. With u1, u2 and a4 that makes four.
TEST(SessionParser, MergesOneAnswerSplitOverSeveralRecordsAndAttachesToolResults) {
    Feed feed;
    feed(prompt("u1", "Please list the files"))
        (assistant("a1", R"([{"type":"thinking","thinking":"hmm"},{"type":"text","text":"Sure."}])"))
        (assistant("a2", R"([{"type":"tool_use","id":"t1","name":"Bash","input":{"command":"ls\n-la","description":"List"}}])"))
        (toolResult("r1", "t1", R"("a.txt\nb.txt")"))
        (assistant("a3", R"([{"type":"text","text":"Two files."},{"type":"text","text":"  \n "}])"))
        (prompt("u2", "Thanks"))
        (assistant("a4", R"([{"type":"text","text":"Welcome"}])", "<synthetic>"));
    auto c = feed.finish();
    ASSERT_TRUE(c);
    ASSERT_EQ(c->messages.size(), 4u);
    const auto& answer = c->messages[1];
    EXPECT_EQ(answer.id, "a1");
    EXPECT_EQ(answer.role, ChatRole::assistant);
    // Thinking, "Sure.", the call and "Two files." make four; the text block of nothing but white
    // space in a3 is dropped.
    ASSERT_EQ(answer.blocks.size(), 4u);
    EXPECT_TRUE(answer.blocks[0].isThinking());
    ASSERT_TRUE(answer.blocks[2].isTool());
    const ToolCall& call = *answer.blocks[2].tool;
    EXPECT_EQ(call.id, "t1");
    // The description comes first, then the command with its line break turned into a space, so
    // that the summary stays on one line.
    EXPECT_EQ(call.summary, "List \u2014 ls -la");
    EXPECT_EQ(call.output, "a.txt\nb.txt");
    EXPECT_FALSE(call.isError);
    // text() joins the text blocks with a blank line and leaves out thinking and tool calls.
    EXPECT_EQ(answer.text(), "Sure.\n\nTwo files.");
    EXPECT_EQ(c->messages[3].id, "a4");   // a new prompt ends the running answer
    EXPECT_EQ(c->model, "claude-x");      // "<synthetic>" does not replace it
    EXPECT_EQ(c->title, "Please list the files");
    EXPECT_EQ(c->project, "werkstatt");
    EXPECT_EQ(c->id, "code:S1");
    EXPECT_EQ(c->source, ChatSource::claudeCode);
    EXPECT_FALSE(c->automated);
    // 1748779200 is 2025-06-01T12:00:00Z in Unix seconds. Date counts from another epoch, hence
    // the offset taken off.
    EXPECT_EQ(c->createdAt.seconds, 1748779200.0 - Date::kUnixOffset);
    // The latest time counts, not the last record fed: the tool result is from 12:02, while a4 at
    // the end is from 12:01.
    EXPECT_EQ(c->updatedAt.seconds, 1748779200.0 - Date::kUnixOffset + 120);
}

// Four calls get four fates: a result that is too long, one made of parts and marked as an error,
// one without content, and none at all. The results r0, before its call, and r4, for an unknown
// id, make no message of their own and no error.
TEST(SessionParser, ToolResultsAreCutMatchedAndFlagged) {
    Feed feed;
    std::string big(5000, 'x');
    feed(prompt("u1", "go"))
        (toolResult("r0", "t1", R"("too early")"))
        (assistant("a1", R"([{"type":"tool_use","id":"t1","name":"Read","input":{"file_path":"/a"}},
                            {"type":"tool_use","id":"t2","input":{}},
                            {"type":"tool_use","id":"t3","name":"Grep"},
                            {"type":"tool_use","id":"t4","name":"Bash"}])"))
        (toolResult("r1", "t1", "\"" + big + "\""))
        (toolResult("r2", "t2", R"([{"type":"text","text":"one"},{"type":"tool_reference"},{"type":"text","text":"two"}])", true))
        (R"({"type":"user","message":{"content":[{"type":"tool_result","tool_use_id":"t3"}]}})")
        (toolResult("r4", "nobody", R"("lost")"));
    auto c = feed.finish();
    ASSERT_TRUE(c);
    ASSERT_EQ(c->messages.size(), 2u);
    const auto& blocks = c->messages[1].blocks;
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0].tool->output, std::string(2000, 'x'));
    EXPECT_EQ(blocks[0].tool->summary, "/a");
    // The call t2 has no name in its record and gets this one instead.
    EXPECT_EQ(blocks[1].tool->name, "Werkzeug");
    // The text parts are joined by a single line break; the tool_reference between them adds
    // nothing, not even an empty line.
    EXPECT_EQ(blocks[1].tool->output, "one\ntwo");
    EXPECT_TRUE(blocks[1].tool->isError);
    EXPECT_EQ(blocks[2].tool->output, "");          // a result without content still answers
    // No value means that no result came, unlike the empty string above, which is an answer
    // without text.
    EXPECT_EQ(blocks[3].tool->output, std::nullopt);
}

// A call with a very long command and a result with a very long text keep only what is shown:
// the memory their strings hold is that of the cut text, not of the original.
TEST(SessionParser, LongToolInputsAndOutputsHoldOnlyTheirCutText) {
    Feed feed;
    const std::string huge(100000, 'y');
    feed(prompt("u1", "go"))
        (assistant("a1", R"([{"type":"tool_use","id":"t1","name":"Bash","input":{"command":")" + huge + R"("}}])"))
        (toolResult("r1", "t1", R"([{"type":"text","text":")" + huge + R"("},{"type":"text","text":"tail"}])"));
    auto c = feed.finish();
    ASSERT_TRUE(c);
    const ToolCall& call = *c->messages[1].blocks.at(0).tool;
    EXPECT_EQ(call.summary, std::string(300, 'y'));
    // The first part alone fills the 2000 characters, so "tail" from the second no longer appears.
    EXPECT_EQ(call.output, std::string(2000, 'y'));
    // Shortening a string in place keeps its old capacity, here 100000 or more, and would fail
    // this. The bounds are loose because an allocation may be rounded up.
    EXPECT_LT(call.summary.capacity(), 1000u);
    EXPECT_LT(call.output->capacity(), 4000u);
}

// A result goes to the latest call of its id, in this message or an earlier one.
TEST(SessionParser, ToolResultsGoToTheLatestCallOfTheirId) {
    Feed feed;
    feed(prompt("u1", "go"))
        (assistant("a1", R"([{"type":"tool_use","id":"same","name":"Bash"},{"type":"tool_use","id":"older","name":"Read"}])"))
        (assistant("a2", R"([{"type":"tool_use","id":"same","name":"Grep"}])"))
        (toolResult("r1", "same", R"("to the later")"))
        (toolResult("r2", "older", R"("to the earlier")"));
    auto c = feed.finish();
    ASSERT_TRUE(c);
    // Both records fall into one message, so its blocks are Bash, Read and Grep. The Bash call
    // shares its id with Grep and stays unanswered.
    const auto& blocks = c->messages[1].blocks;
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].tool->output, std::nullopt);
    EXPECT_EQ(blocks[1].tool->output, "to the earlier");
    EXPECT_EQ(blocks[2].tool->output, "to the later");
}

// Many calls over several answers, every third id used again later, results in another
// order: each result finds the latest call of its id, also in a parser that finished in between.
TEST(SessionParser, ManyToolCallsEachFindTheirResult) {
    Feed feed;
    const int calls = 700;
    // Numbers that leave 2 when divided by 3 take the id of the call two before: 3 is call-3, 4 is
    // call-4, and 5 is call-3 again.
    auto id = [](int i) { return std::string("call-") + std::to_string(i % 3 == 2 ? i - 2 : i); };
    auto name = [](char kind, int i) { return std::string(1, kind) + std::to_string(i); };
    auto quoted = [](std::string s) { return std::string("\"") + s + "\""; };
    feed(prompt("u0", "go"));
    for (int i = 0; i < calls; ++i) {
        // A prompt every 50 calls spreads them over 14 answers. Some pairs of one id straddle the
        // border, such as calls 48 and 50. With i + 1 the first id here is u1, as u0 is already
        // taken.
        if (i % 50 == 0) feed(prompt(name('u', i + 1), "next"));
        feed(assistant(name('a', i), std::string(R"([{"type":"tool_use","id":")") + id(i) + R"(","name":"Bash"}])"));
        // At this point no call has its result yet. Those that come later must still reach the
        // calls already handed out in this conversation.
        if (i == calls / 2) {
            ASSERT_TRUE(feed.finish());
        }
    }
    // Odd numbers go first, then even ones, both downwards. A repeated id gets two results with
    // the same text, for instance from 3 and 5, so it does not matter which of them comes last.
    for (int i = calls - 1; i >= 0; i -= 2) feed(toolResult(name('r', i), id(i), quoted(id(i))));
    for (int i = calls - 2; i >= 0; i -= 2) feed(toolResult(name('q', i), id(i), quoted(id(i))));
    auto c = feed.finish();
    ASSERT_TRUE(c);
    int seen = 0;
    for (const auto& m : c->messages) {
        for (const auto& b : m.blocks) {
            if (!b.isTool()) continue;
            // Messages and blocks keep the order of feeding, so counting the tool blocks gives
            // back the number each call was made with.
            const int i = seen++;
            // A call whose id comes again two calls later hands its result to that one.
            const bool replaced = i % 3 == 0 && i + 2 < calls;
            // Call 699 is the edge: it divides by 3, but there is no call 701 to take its id, so
            // it keeps its own result.
            EXPECT_EQ(b.tool->output, replaced ? std::nullopt : std::optional<std::string>(id(i))) << i;
        }
    }
    // Without this count the loop above would also pass if calls had gone missing at the end.
    EXPECT_EQ(seen, calls);
}

// An answer arrives a block per record; once a prompt ends it, it holds room for its blocks and
// no more. One that a conversation made meanwhile shares stays shared, not copied.
TEST(SessionParser, AnEndedAnswerHoldsRoomForItsBlocksOnly) {
    Feed feed;
    feed(prompt("u1", "go"));
    for (const char* text : {"one", "two", "three", "four", "five"}) {
        feed(assistant(text, std::string(R"([{"type":"text","text":")") + text + R"("}])"));
    }
    // The prompt u2 ends the answer of five blocks; a6 then starts a second answer, which is still
    // running when the next line makes a conversation.
    feed(prompt("u2", "again"))(assistant("a6", R"([{"type":"text","text":"six"}])"));
    auto shared = feed.finish();
    feed(prompt("u3", "end"));
    auto c = feed.finish();
    ASSERT_TRUE(shared && c);
    ASSERT_EQ(c->messages.size(), 5u);
    EXPECT_EQ(c->messages[1].blocks.size(), 5u);
    // A vector grown block by block usually has spare room after five, so an exact fit shows that
    // the ended answer was trimmed.
    EXPECT_EQ(c->messages[1].blocks.capacity(), 5u);
    // Message 3 is the answer a6. It was ended by u3 only after the first conversation already
    // held it, so trimming it would have meant a second copy.
    EXPECT_TRUE(c->messages.shares(3, shared->messages, 3));
}

TEST(SessionParser, StoresImagesOfPromptsAndToolResults) {
    test::TempDir dir;
    const std::string png = base64Encode("png-bytes"), jpg = base64Encode("jpg-bytes");
    // The same records run twice, once with a folder for images and once without, so that only the
    // folder can explain the differences.
    auto run = [&](std::optional<std::filesystem::path> imageDir) {
        Feed feed(std::move(imageDir));
        feed(R"({"type":"user","uuid":"u1","message":{"content":[{"type":"image","source":{"type":"base64","media_type":"image/png","data":")" +
             png + R"("}},{"type":"text","text":"what is this?"},{"type":"document","source":{}}]}})")
            (assistant("a1", R"([{"type":"tool_use","id":"t1","name":"Screenshot","input":{}}])"))
            (toolResult("r1", "t1", R"([{"type":"image","source":{"media_type":"image/jpeg","data":")" + jpg + R"("}},{"type":"text","text":"shot"}])"));
        return feed.finish();
    };
    auto with = run(dir.path());
    ASSERT_TRUE(with);
    const auto& blocks = with->messages[0].blocks;
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_TRUE(blocks[0].isImage());
    // The name comes from the hash of the base64 text, not of the decoded bytes: its first 32 hex
    // digits and an ending chosen by the media type. The file itself holds the decoded bytes.
    EXPECT_EQ(blocks[0].value, sha256Hex(png).substr(0, 32) + ".png");
    EXPECT_EQ(test::readFile(dir / blocks[0].value), "png-bytes");
    EXPECT_TRUE(blocks[2].isAttachment());
    EXPECT_EQ(blocks[2].value, "Dokument");
    const ToolCall& call = *with->messages[1].blocks[0].tool;
    ASSERT_TRUE(call.images);
    // Images in a tool result are named the same way but listed on the call, apart from its output
    // text. "image/jpeg" gives the ending ".jpg".
    EXPECT_EQ(*call.images, std::vector<std::string>{sha256Hex(jpg).substr(0, 32) + ".jpg"});
    EXPECT_EQ(call.output, "shot");

    auto without = run(std::nullopt);
    ASSERT_TRUE(without);
    // With nowhere to store it, the image still keeps its place in the message as a labelled
    // attachment.
    EXPECT_TRUE(without->messages[0].blocks[0].isAttachment());
    EXPECT_EQ(without->messages[0].blocks[0].value, "Bild");
    EXPECT_EQ(without->messages[0].blocks[0].content, std::nullopt);
    EXPECT_FALSE(without->messages[1].blocks[0].tool->images);
}

// Answers alone do not make a conversation. Neither do tool results, though their records have the
// type "user", nor the output of a local command, nor a summary.
TEST(SessionParser, GivesNoConversationWithoutAUserMessage) {
    Feed onlyAnswers;
    onlyAnswers(assistant("a1", R"([{"type":"text","text":"hi"}])"));
    EXPECT_FALSE(onlyAnswers.finish());

    Feed onlyResults;
    onlyResults(assistant("a1", R"([{"type":"tool_use","id":"t1","name":"Bash","input":{}}])"))(toolResult("r1", "t1", R"("x")"));
    EXPECT_FALSE(onlyResults.finish());

    Feed noise;
    noise(prompt("u1", "<local-command-stdout>out</local-command-stdout>"))(R"({"type":"summary","summary":"S"})");
    EXPECT_FALSE(noise.finish());
    EXPECT_FALSE(Feed().finish());
}

// Side chain records count for nothing: not their text, folder, model, or times from 2020 and
// 2030. A meta record adds no message, but its folder and time are used.
TEST(SessionParser, SideChainsMetaRecordsAndFoldersAndTimes) {
    Feed feed;
    feed(R"({"type":"user","isSidechain":true,"uuid":"s1","cwd":"/side","timestamp":"2020-01-01T00:00:00Z","message":{"content":"agent prompt"}})")
        (R"({"type":"assistant","isSidechain":true,"uuid":"s2","timestamp":"2030-01-01T00:00:00Z","message":{"model":"side-model","content":[{"type":"text","text":"side"}]}})")
        (R"({"type":"user","isMeta":true,"uuid":"m1","cwd":"/meta/folder","timestamp":"2025-01-01T00:00:00Z","message":{"content":"caveat"}})")
        (R"({"type":"user","uuid":"u1","message":{"content":"hello"}})");
    auto c = feed.finish();
    ASSERT_TRUE(c);
    ASSERT_EQ(c->messages.size(), 1u);
    EXPECT_EQ(c->messages[0].id, "u1");
    EXPECT_EQ(c->messages[0].date, std::nullopt);
    EXPECT_EQ(c->project, "folder");   // the meta record's folder and time count
    // 1735689600 is 2025-01-01T00:00:00Z, the time of the meta record. The prompt has none, so
    // this is both the first and the last time.
    EXPECT_EQ(c->createdAt.seconds, 1735689600.0 - Date::kUnixOffset);
    EXPECT_EQ(c->updatedAt, c->createdAt);
    EXPECT_EQ(c->model, std::nullopt);
}

TEST(SessionParser, TitlesPreferCustomThenSummaryThenFirstPrompt) {
    const std::string longLine(100, 'w');
    Feed feed;
    feed(prompt("u1", "first line\\nsecond line " + longLine));
    // The line break becomes a space and the title is cut at 80 characters: 23 for "first line
    // second line " and then 57 times "w".
    EXPECT_EQ(feed.finish()->title, ("first line second line " + longLine).substr(0, 80));
    // A null summary sets no title, and the field "title" is not read in its place.
    feed(R"({"type":"summary","summary":null,"title":"ignored"})");
    EXPECT_EQ(feed.finish()->title.substr(0, 10), "first line");
    feed(R"({"type":"ai-title","aiTitle":"AI title"})");
    EXPECT_EQ(feed.finish()->title, "AI title");
    // The kind of title decides, not the order: the summary arrives last and still does not
    // replace the custom title.
    feed(R"({"type":"custom-title","customTitle":"Mine"})")(R"({"type":"summary","summary":"Later summary"})");
    EXPECT_EQ(feed.finish()->title, "Mine");
    // An empty custom title does not clear the one already set; a later one with text replaces it.
    feed(R"({"type":"custom-title","customTitle":""})");
    EXPECT_EQ(feed.finish()->title, "Mine");
    feed(R"({"type":"custom-title","customTitle":"Renamed"})");
    EXPECT_EQ(feed.finish()->title, "Renamed");

    // A prompt with only a picture makes a conversation but offers no words for a title, so the
    // fixed fallback is used.
    Feed picture(std::nullopt);
    picture(R"({"type":"user","uuid":"u1","message":{"content":[{"type":"image","source":{"data":"QUJD"}}]}})");
    EXPECT_EQ(picture.finish()->title, "Unbenannte Sitzung");
}

TEST(SessionParser, AutomatedPrompts) {
    {
        Feed feed;
        // The name is taken from the tag's attribute. The tag and the opening sentence about the
        // automated run are removed, which leaves only the task's own text.
        feed(R"({"type":"user","uuid":"u1","turnOrigin":"scheduled","message":{"content":"<scheduled-task name=\"Daily report\">This is an automated run of a task.\n\nWrite the report.</scheduled-task>"}})");
        auto c = feed.finish();
        ASSERT_TRUE(c);
        EXPECT_EQ(c->automated, true);
        ASSERT_TRUE(c->messages[0].automated);
        EXPECT_EQ(c->messages[0].automated->kind, AutomatedOrigin::Kind::scheduled);
        EXPECT_EQ(c->messages[0].automated->name, "Daily report");
        EXPECT_EQ(c->messages[0].text(), "Write the report.");
        EXPECT_EQ(c->title, "Geplante Aufgabe \u201EDaily report\u201C");
        // A typed prompt later gives the title and ends the automated flag.
        feed(prompt("u2", "by hand"));
        EXPECT_EQ(feed.finish()->title, "by hand");
        // The flag has no value once a typed prompt is there; it does not turn into false.
        EXPECT_EQ(feed.finish()->automated, std::nullopt);
    }
    {
        Feed feed;
        // Three of these six become messages: u1, u3 and u5. The records u2 and u4 lack the tag
        // that their origin calls for, and u4 is dropped even though its origin carries a name and
        // a body. Nothing is left of u6 once its reminder is removed.
        feed(R"({"type":"user","uuid":"u1","turnOrigin":"scheduled","message":{"content":"<scheduled-task>Run.</scheduled-task>"}})")
            (R"({"type":"user","uuid":"u2","turnOrigin":"scheduled","message":{"content":"plain text"}})")
            (R"({"type":"user","uuid":"u3","origin":{"kind":"peer"},"message":{"content":"<cross-session-message from-name=\"Builder\">Done.</cross-session-message>"}})")
            (R"({"type":"user","uuid":"u4","origin":{"kind":"peer","name":"N","body":" B "},"message":{"content":"no tag"}})")
            (R"({"type":"user","uuid":"u5","turnOrigin":"sdk","message":{"content":[{"type":"text","text":"one"},{"type":"text","text":"<system-reminder>x</system-reminder>"},{"type":"text","text":"two"}]}})")
            (R"({"type":"user","uuid":"u6","turnOrigin":"host_synthetic","message":{"content":"<system-reminder>only</system-reminder>"}})");
        auto c = feed.finish();
        ASSERT_TRUE(c);
        ASSERT_EQ(c->messages.size(), 3u);
        // A scheduled task without a name attribute has an empty name, while the request in u5 has
        // no name at all. The comparison tells the two apart.
        EXPECT_EQ(c->messages[0].automated, (AutomatedOrigin{AutomatedOrigin::Kind::scheduled, std::string()}));
        EXPECT_EQ(c->messages[1].automated, (AutomatedOrigin{AutomatedOrigin::Kind::peer, std::string("Builder")}));
        EXPECT_EQ(c->messages[1].text(), "Done.");
        EXPECT_EQ(c->messages[2].automated, (AutomatedOrigin{AutomatedOrigin::Kind::request, std::nullopt}));
        // The reminder between the two parts vanishes without leaving an extra gap.
        EXPECT_EQ(c->messages[2].text(), "one\n\ntwo");
        EXPECT_EQ(c->title, "Geplante Aufgabe \u201E\u201C");
    }
}

// A prompt typed while an answer runs arrives as an attachment record. It becomes a message of its
// own and ends the answer, so a2 starts a new one. The bash command, the one with a task origin
// and the hook record are passed over.
TEST(SessionParser, QueuedPrompts) {
    Feed feed;
    feed(prompt("u1", "first"))
        (assistant("a1", R"([{"type":"text","text":"working"}])"))
        (R"({"type":"attachment","uuid":"q1","timestamp":"2025-06-01T13:00:00Z","attachment":{"type":"queued_command","prompt":"also this","commandMode":"prompt"}})")
        (assistant("a2", R"([{"type":"text","text":"ok"}])"))
        (R"({"type":"attachment","uuid":"q2","timestamp":"2026-01-01T00:00:00Z","attachment":{"type":"queued_command","prompt":"ls","commandMode":"bash"}})")
        (R"({"type":"attachment","uuid":"q3","timestamp":"2026-01-01T00:00:00Z","attachment":{"type":"queued_command","prompt":"x","origin":{"kind":"task"}}})")
        (R"({"type":"attachment","uuid":"q4","attachment":{"type":"hook_success","content":"x"}})");
    auto c = feed.finish();
    ASSERT_TRUE(c);
    ASSERT_EQ(c->messages.size(), 4u);
    EXPECT_EQ(c->messages[2].id, "q1");
    EXPECT_EQ(c->messages[2].text(), "also this");
    EXPECT_EQ(c->messages[3].id, "a2");
    // 1748782800 is 13:00, the time of q1. The answer a2 after it is from 12:01 and does not move
    // the time back.
    EXPECT_EQ(c->updatedAt.seconds, 1748782800.0 - Date::kUnixOffset);   // rejected ones do not count
}

// Without a uuid the id is derived from the session id and the position given to consume(). Each
// read uses a new parser, so equal ids cannot come from state kept between reads.
TEST(SessionParser, RecordsWithoutUuidGetStableIds) {
    auto read = [](std::uint64_t position) {
        SessionParser parser("S1", std::nullopt);
        simdjson::dom::parser p;
        parser.consume(p.parse(simdjson::padded_string(std::string_view(R"({"type":"user","message":{"content":"hi"}})"))).value(),
                       position);
        return parser.finish("p")->messages.at(0).id;
    };
    EXPECT_EQ(read(120), read(120));
    EXPECT_NE(read(120), read(121));
    EXPECT_TRUE(isUUID(read(0)));
    EXPECT_EQ(read(7), ClaudeCodeImporter::derivedRecordId("S1", 7));
    EXPECT_NE(ClaudeCodeImporter::derivedRecordId("S2", 7), ClaudeCodeImporter::derivedRecordId("S1", 7));
}

TEST(SessionParser, ProjectComesFromTheWorkingFolder) {
    // The folder is raw JSON with its own quotes, which lets one case pass null instead of a
    // string.
    struct Case { const char* cwd; const char* project; };
    // The last part of the path counts, also with a slash at the end. The root has no such part
    // and stays "/", while an empty or null folder gives way to the fallback name.
    const Case cases[] = {{"\"/home/u/app\"", "app"}, {"\"/home/u/app/\"", "app"}, {"\"/\"", "/"}, {"\"\"", "proj-folder"},
                          {"null", "proj-folder"}, {"\"relative\"", "relative"}};
    for (const auto& c : cases) {
        Feed feed;
        feed(std::string(R"({"type":"user","uuid":"u1","cwd":)") + c.cwd + R"(,"message":{"content":"hi"}})");
        EXPECT_EQ(feed.finish()->project, c.project) << c.cwd;
    }
}

TEST(SessionParser, FinishLeavesTheStateAndGrowsWithLaterRecords) {
    Feed feed;
    feed(prompt("u1", "one"))(assistant("a1", R"([{"type":"text","text":"two"}])"));
    auto before = feed.finish();
    // The record a2 still joins the answer a1 although finish() ran in between, so there are three
    // messages afterwards and not four.
    feed(assistant("a2", R"([{"type":"text","text":"three"}])"))(prompt("u2", "four"));
    auto after = feed.finish();
    ASSERT_TRUE(before && after);
    EXPECT_EQ(before->messages.size(), 2u);
    ASSERT_EQ(after->messages.size(), 3u);
    EXPECT_EQ(after->messages[0], before->messages[0]);
    EXPECT_EQ(after->messages[1].text(), "two\n\nthree");
    // Another call with nothing fed in between gives equal messages, so finish() does not use up
    // what the parser holds.
    EXPECT_EQ(feed.finish()->messages, after->messages);
}
