/*
 * Tests the reader of Claude Code session files, which hold one JSON record a line and grow while
 * a session runs. IncrementalSession reads on from its offset, hands lines to its parser and keeps
 * the state of an unfinished line in pending; finish then makes a conversation of the parser's
 * messages. Many tests vary how the bytes arrive, in chunks, budgets, appended pieces or from
 * memory, and compare the outcome with one whole read. Others check which files and lines are
 * taken, how damaged lines are kept, and real sessions against a table of facts.
 */
#include <gtest/gtest.h>
#include <simdjson.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "TestSupport.h"
#include "foundation/Text.h"
#include "model/ClaudeCodeImporter.h"

using namespace brinquell;
using ClaudeCodeImporter::IncrementalSession;
namespace fs = std::filesystem;

namespace {

// Builds one user line without a line feed. parentUuid stands first because shouldParse passes
// over a line that starts with "type":"user". The text goes into the JSON as it is, so the caller
// has to escape quotes and backslashes.
std::string prompt(std::string_view uuid, std::string_view text) {
    return R"({"parentUuid":null,"type":"user","uuid":")" + std::string(uuid) + R"(","message":{"role":"user","content":")" +
           std::string(text) + "\"}}";
}

std::string answer(std::string_view uuid, std::string_view text) {
    return R"({"parentUuid":null,"type":"assistant","uuid":")" + std::string(uuid) +
           R"(","message":{"content":[{"type":"text","text":")" + std::string(text) + "\"}]}}";
}

// Grows a file by writing its old bytes and the new ones again. A session finds the new part
// through its stored offset, so the rewriting makes no difference to it.
void append(const fs::path& file, const std::string& bytes) {
    test::writeFile(file, test::readFile(file) + bytes);
}

// Counts what the parser has gathered so far, before finish drops messages that are empty.
std::size_t messageCount(const IncrementalSession& s) { return s.parser.messages.size(); }

}  // namespace

// A listed file is a regular one, ends in exactly .jsonl and lies one folder below the root. Most
// entries here break one of these conditions or have a name that is not valid UTF-8; the others
// show that a leading dot or a link does not matter.
TEST(ClaudeCodeImporter, ListsRegularJsonlFilesOneFolderDown) {
    test::TempDir root;
    test::writeFile(root / "top.jsonl", "x");
    test::writeFile(root / "p" / "a.jsonl", "12345");
    test::writeFile(root / "p" / ".hidden.jsonl", "");
    test::writeFile(root / "p" / "upper.JSONL", "x");
    test::writeFile(root / "p" / "notes.txt", "x");
    test::writeFile(root / "p" / "deep" / "b.jsonl", "x");
    test::writeFile(root / ".dot" / "c.jsonl", "x");
    fs::create_directories(root / "p" / "dir.jsonl");
    // A FIFO has the right name but is no regular file; opening it for reading could wait for a
    // writer without end.
    ASSERT_EQ(::mkfifo((root / "p" / "fifo.jsonl").c_str(), 0600), 0);
    test::writeFile(root / "p" / "bad\xff.jsonl", "x");          // not valid UTF-8
    test::writeFile(root / "bad\xfe" / "d.jsonl", "x");
    fs::create_symlink(root / "p" / "a.jsonl", root / "p" / "link.jsonl");

    auto files = ClaudeCodeImporter::listSessionFiles(root.path());
    std::map<std::string, ClaudeCodeImporter::SessionFile> byName;
    for (auto& f : files) byName[f.url.parent_path().filename().string() + "/" + f.url.filename().string()] = f;
    std::set<std::string> names;
    for (auto& [name, _] : byName) names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{"p/a.jsonl", "p/.hidden.jsonl", ".dot/c.jsonl", "p/link.jsonl"}));
    EXPECT_EQ(byName["p/a.jsonl"].size, 5);
    EXPECT_EQ(byName["p/a.jsonl"].url, root / "p" / "a.jsonl");
    struct stat st {};
    ASSERT_EQ(::stat((root / "p" / "a.jsonl").c_str(), &st), 0);
    EXPECT_EQ(byName["p/a.jsonl"].modified, modificationDate(st));

    EXPECT_TRUE(ClaudeCodeImporter::listSessionFiles(root / "missing").empty());
}

TEST(ClaudeCodeImporter, LineTestLooksAtTheFirst200Bytes) {
    // Pushes what follows it past byte 200. In the case with the long attachment content 44 bytes
    // stand before the pad, so "queued_command" comes after byte 234 and is not seen.
    const std::string pad(190, ' ');
    struct Case { std::string line; bool parse; };
    // A line is refused on a recognised opening: type first with a value that gives no title, or
    // an attachment that is not seen to be a queued command. Unclear lines, such as broken JSON or
    // a text cut inside a character, go on to the real parser. The closing quote belongs to the
    // comparison, or "summary-x" would pass as "summary".
    const Case cases[] = {
        {R"({"type":"user","message":{}})", false},
        {R"({"type":"assistant"})", false},
        {R"({"type":"file-history-snapshot","snapshot":{}})", false},
        {R"({"type":"summary","summary":"S"})", true},
        {R"({"type":"summary-x","summary":"S"})", false},
        {R"({"type":"custom-title","customTitle":"T"})", true},
        {R"({"type":"ai-title","aiTitle":"T"})", true},
        {R"({"parentUuid":null,"type":"user"})", true},
        {R"({"parentUuid":null,"attachment":{"type":"hook_success"},"type":"attachment"})", false},
        {R"({"parentUuid":null,"attachment":{"type":"queued_command","prompt":"x"},"type":"attachment"})", true},
        {R"({"parentUuid":null,"attachment":{"content":")" + pad + R"(","type":"queued_command"},"type":"attachment"})", false},
        {R"({"parentUuid":null,"type":"user","message":{"content":")" + pad + R"(\"attachment\":{"}})", true},
        {"{\"a\":\"\xe2\x82", true},
        {"not json at all", true},
    };
    for (const auto& c : cases) EXPECT_EQ(ClaudeCodeImporter::shouldParse(c.line), c.parse) << c.line;
}

// Follows one session through the states of a file that is still being written, and then cuts the
// file. The offset is where the next reading resumes, so it must stand exactly behind the last
// line used.
TEST(ClaudeCodeImporter, ReadsAGrowingFileWithExactOffsets) {
    test::TempDir dir;
    const fs::path file = dir / "proj" / "S1.jsonl";
    const std::string l1 = prompt("u1", "hello") + "\n";
    const std::string l2 = answer("a1", "hi there") + "\n";
    const std::string l3 = prompt("u2", "second question");
    // The empty line between the first two records is one byte, hence the + 1 in the offsets
    // below. The third record stops after 20 bytes, right behind the opening quote of its second
    // key.
    test::writeFile(file, l1 + "\n" + l2 + l3.substr(0, 20));

    IncrementalSession session(file, std::nullopt);
    EXPECT_EQ(session.parser.sessionId, "S1");
    ASSERT_TRUE(session.readNewLines());
    EXPECT_EQ(session.offset, l1.size() + 1 + l2.size());   // stops at the half-written line
    EXPECT_EQ(messageCount(session), 2u);

    // Nothing new: true, nothing changes.
    ASSERT_TRUE(session.readNewLines());
    EXPECT_EQ(session.offset, l1.size() + 1 + l2.size());
    EXPECT_EQ(messageCount(session), 2u);

    // The rest of the line, without its line feed: complete JSON, consumed to the end.
    append(file, l3.substr(20));
    // No line feed marks the end, so the reader has to find out for itself that the record is
    // closed.
    ASSERT_TRUE(session.readNewLines());
    EXPECT_EQ(session.offset, fs::file_size(file));
    EXPECT_EQ(messageCount(session), 3u);

    // Its line feed and more lines come later; the line is handed on exactly once.
    append(file, "\n[1,2]\n\"text\"\nnot json\n" + answer("a2", "answer two") + "\n");
    // The leading line feed ends the record that was already used and must not bring it up again.
    // The array, the string and the broken text are consumed as lines but give no message.
    ASSERT_TRUE(session.readNewLines());
    EXPECT_EQ(session.offset, fs::file_size(file));
    ASSERT_EQ(messageCount(session), 4u);
    EXPECT_EQ(session.parser.messages[2].id, "u2");
    EXPECT_EQ(session.parser.messages[3].id, "a2");

    // A remainder that is no complete document (a bare number counts as none) stays unconsumed.
    const auto before = session.offset;
    // 42 may still grow into 421, so its end is known only at the line feed; an object shows its
    // end by its closing brace.
    append(file, "42");
    ASSERT_TRUE(session.readNewLines());
    EXPECT_EQ(session.offset, before);
    append(file, "\n");
    ASSERT_TRUE(session.readNewLines());
    EXPECT_EQ(session.offset, before + 3);

    auto whole = ClaudeCodeImporter::parse(file, std::nullopt);
    // finish gets the project name from its caller, while parse has to take "proj" from the folder
    // of the file.
    auto incremental = session.parser.finish("proj");
    ASSERT_TRUE(whole && incremental);
    EXPECT_EQ(whole->messages, incremental->messages);
    EXPECT_EQ(whole->project, "proj");
    EXPECT_EQ(whole->title, "hello");

    // Cut below the offset: false, and the state stays as it was.
    const auto offset = session.offset;
    // The file is now shorter than the offset, so the next reading has no place to resume. False
    // tells the caller so; reading on would mix old and new content.
    test::writeFile(file, l1);
    EXPECT_FALSE(session.readNewLines());
    EXPECT_EQ(session.offset, offset);
    EXPECT_EQ(messageCount(session), 4u);
}

TEST(ClaudeCodeImporter, UnreadableFilesGiveNothing) {
    test::TempDir dir;
    fs::create_directories(dir / "p" / "folder.jsonl");
    ASSERT_EQ(::mkfifo((dir / "p" / "fifo.jsonl").c_str(), 0600), 0);
    test::writeFile(dir / "p" / "empty.jsonl", "");
    // The content is a good prompt, so the name, which is not valid UTF-8, is the one reason to
    // refuse this file.
    test::writeFile(dir / "p" / "bad\xff.jsonl", prompt("u1", "hi") + "\n");
    for (const char* name : {"missing.jsonl", "folder.jsonl", "fifo.jsonl", "bad\xff.jsonl"}) {
        IncrementalSession session(dir / "p" / name, std::nullopt);
        EXPECT_FALSE(session.readNewLines()) << name;   // a FIFO must not hang the reader
        EXPECT_EQ(session.offset, 0u);
        EXPECT_FALSE(ClaudeCodeImporter::parse(dir / "p" / name, std::nullopt)) << name;
    }
    IncrementalSession empty(dir / "p" / "empty.jsonl", std::nullopt);
    // Reading nothing from an empty file is no failure, unlike the cases above, although parse
    // gives no conversation for it either.
    EXPECT_TRUE(empty.readNewLines());
    EXPECT_EQ(empty.offset, 0u);
    EXPECT_FALSE(ClaudeCodeImporter::parse(dir / "p" / "empty.jsonl", std::nullopt));
}

TEST(ClaudeCodeImporter, SkipsTypeFirstUserLinesAndForeignAttachments) {
    test::TempDir dir;
    const fs::path file = dir / "p" / "S.jsonl";
    // The first line puts type before everything else, and the third has an attachment that is no
    // queued command; both are skipped although each names a user record with a uuid. The last
    // line ends in a carriage return and a line feed, which must not spoil its JSON.
    test::writeFile(file,
                    R"({"type":"user","uuid":"x1","message":{"content":"type key first"}})" "\n"
                    R"({"type":"summary","summary":"The summary"})" "\n"
                    R"({"parentUuid":null,"attachment":{"type":"hook_success"},"type":"user","uuid":"x2","message":{"content":"skipped"}})" "\n" +
                        prompt("u1", "kept") + "\r\n");
    auto c = ClaudeCodeImporter::parse(file, std::nullopt);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->messages.size(), 1u);
    EXPECT_EQ(c->messages[0].id, "u1");
    EXPECT_EQ(c->title, "The summary");
}

TEST(ClaudeCodeImporter, ChunkSizeDoesNotChangeWhatIsRead) {
    test::TempDir dir;
    const fs::path file = dir / "p" / "S.jsonl";
    std::string content;
    for (int i = 0; i < 30; ++i) {
        // Prompts grow by 37 bytes a round and answers by 101, so line ends fall at changing
        // places within a chunk, and later lines are longer than the small chunks.
        content += prompt("u" + std::to_string(i), "question " + std::string(i * 37, 'q')) + "\n";
        content += answer("a" + std::to_string(i), std::string(i * 101, 'a')) + "\n";
        if (i % 7 == 0) content += "\n{broken\n";
        // A prompt without a uuid gets its id from the parser, and that id has to come out the
        // same for each chunk size.
        if (i % 5 == 0) content += R"({"parentUuid":null,"type":"user","message":{"content":"no uuid )" + std::to_string(i) + "\"}}\n";
    }
    content += prompt("last", "no line feed");
    test::writeFile(file, content);

    IncrementalSession whole(file, std::nullopt);
    ASSERT_TRUE(whole.readNewLines());
    EXPECT_EQ(whole.offset, content.size());
    auto expected = whole.parser.finish("p");
    ASSERT_TRUE(expected);
    // 30 prompts, 29 answers, 6 prompts without a uuid (i = 0, 5 and so on to 25) and the last one
    // make 66.
    EXPECT_EQ(expected->messages.size(), 66u);   // the empty first answer is dropped
    for (std::size_t chunk : {1u, 7u, 300u, 4096u}) {
        IncrementalSession session(file, std::nullopt);
        session.chunkSize = chunk;
        ASSERT_TRUE(session.readNewLines());
        EXPECT_EQ(session.offset, content.size()) << chunk;
        auto got = session.parser.finish("p");
        ASSERT_TRUE(got);
        EXPECT_EQ(got->messages, expected->messages) << chunk;   // ids of uuid-less records included
    }

    // A half-written last line read in small chunks: the offset stops at its start, and the
    // line is used once it is complete.
    const std::string half = prompt("half", "unfinished " + std::string(50, 'h'));
    // The added line feed ends the record "last", so the offset expected below is content.size() +
    // 1. The record behind it has just its first 40 bytes.
    test::writeFile(file, content + "\n" + half.substr(0, 40));
    for (std::size_t chunk : {7u, 4096u}) {
        IncrementalSession session(file, std::nullopt);
        session.chunkSize = chunk;
        ASSERT_TRUE(session.readNewLines());
        EXPECT_EQ(session.offset, content.size() + 1) << chunk;
        // One more than the 66 above, because the empty first answer stays in the parser until
        // finish removes it.
        EXPECT_EQ(session.parser.messages.size(), 67u) << chunk;
        append(file, half.substr(40) + "\n");
        ASSERT_TRUE(session.readNewLines());
        EXPECT_EQ(session.offset, fs::file_size(file)) << chunk;
        ASSERT_EQ(session.parser.messages.size(), 68u) << chunk;
        EXPECT_EQ(session.parser.messages.back().id, "half");
        test::writeFile(file, content + "\n" + half.substr(0, 40));
    }
}

// A reading with a byte budget stops at the first line end past it and leaves the rest to the
// next one: whatever the budget, the readings together give what one whole read gives, and none
// takes more than its budget and one line.
TEST(ClaudeCodeImporter, ABudgetedReadingTakesTheFileInBoundedSteps) {
    test::TempDir dir;
    const fs::path file = dir / "p" / "S.jsonl";
    std::string content;
    // The longest line with its line feed, which is the most by which one reading may exceed its
    // budget.
    std::size_t longest = 0;
    for (int i = 0; i < 30; ++i) {
        const std::string lines[] = {prompt("u" + std::to_string(i), "question " + std::string(i * 37, 'q')),
                                     answer("a" + std::to_string(i), std::string(i * 101, 'a'))};
        for (const auto& line : lines) {
            content += line + "\n";
            longest = std::max(longest, line.size() + 1);
        }
        if (i % 7 == 0) content += "\n{broken\n";
    }
    content += prompt("last", "no line feed");
    test::writeFile(file, content);
    auto expected = ClaudeCodeImporter::parse(file, std::nullopt);
    ASSERT_TRUE(expected);

    for (std::uint64_t budget : {1u, 500u, 4000u, 1000000u}) {
        SCOPED_TRACE(budget);
        IncrementalSession session(file, std::nullopt);
        session.chunkSize = 300;
        session.readBudget = budget;
        int steps = 0;
        // stoppedEarly says that the budget ended the reading with more left to read. At the end
        // of the file it is false, which ends the loop.
        do {
            const auto before = session.offset;
            ASSERT_TRUE(session.readNewLines());
            EXPECT_LE(session.offset - before, budget + longest);
            // Ends the test if readings make no progress, which would otherwise repeat forever.
            ASSERT_LT(++steps, 1000);
        } while (session.stoppedEarly);
        EXPECT_EQ(session.offset, content.size());
        auto got = session.parser.finish("p");
        ASSERT_TRUE(got);
        EXPECT_EQ(got->messages, expected->messages);
        // No reading takes more than budget + longest bytes, so the file can't be done in fewer
        // readings than this quotient. The check catches a budget that is ignored.
        if (budget < content.size()) EXPECT_GT(steps, int(content.size() / (budget + longest)));
        else EXPECT_EQ(steps, 1);
    }
}

// ---- the corpus of real session files ----

namespace {

// What a person would expect of one session file. A row without a title stands for a file that
// gives no conversation, and its other fields are not looked at.
struct Expectation {
    std::string file;   // name of the session file
    std::optional<std::string> title;
    std::size_t messages = 0;
    std::size_t users = 0;
    std::string project = {};
    std::string model = {};
};

// Facts of the corpus as a reader of the sessions sees them.
const std::vector<Expectation>& expectations() {
    // Built once, on first use. Titles taken from a prompt are 80 characters long and may end
    // inside a word, as in "an overview of th".
    static const std::vector<Expectation> table = {
        {"4e27c414-a885-46a0-b5c8-d58e1417377d.jsonl", std::nullopt},   // only a summary line
        {"a95fea4a-b88a-4e49-ac07-4cc323d8700c.jsonl", std::nullopt},   // only file snapshots
        {"agent-a36efb2a1231c41e2.jsonl", std::nullopt},                // side chain only
        {"agent-a2271d1.jsonl", std::nullopt},
        {"fe869ecb-c176-478f-9734-7e4b8ef12cff.jsonl", "Test Suite Reorganization: Improved Test File Structure", 5, 3,
         "claude-code-log", "claude-sonnet-4-20250514"},
        {"9e953218-585f-4692-89df-9e0747a31c68.jsonl",
         "I have @public/tokenizer.css, @public/tokenizer.html and @public/tokenizer.html ", 22, 11,
         "danieldemmel.me-next", "claude-sonnet-4-5-20250929"},
        {"03eb5929-52b3-4b13-ada3-b93ae35806b8.jsonl",
         "Ok, so there's isn't much to see here, mostly one idea about how to organize the", 15, 8, "project",
         "claude-opus-4-6"},
        {"ef958aa1-0e93-49f0-bb71-150f63befcd1.jsonl",
         "OK, we're going to make a little experiment here. Pretend we have a list of task", 5, 3, "worktrees",
         "claude-opus-4-7"},
        {"29ccd257-68b1-427f-ae5f-6524b7cb6f20.jsonl",
         "Use the Explore task in sub-agents with Haiku model to give me an overview of th", 2, 1, "claude_p",
         "claude-opus-4-5-20251101"},
        {"fe5e1c67-53e7-4862-81ae-d0e013e3270b.jsonl", "Empty Repo Setup: CLAUDE.md Foundation Created", 4, 2, "Demo",
         "claude-sonnet-4-20250514"},
    };
    return table;
}

// What the file's lines say, read independently of the reader.
struct LineFacts {
    std::set<std::string> sideChainIds;
    std::map<std::string, std::vector<std::string>> linesOfAnswer;   // API message id → line uuids
    std::map<std::string, bool> resultErrors;                        // tool_use_id → is_error
    std::set<std::string> toolUses;
};

// Reads the lines with simdjson and none of the importer's code, so a mistake in the importer
// can't slip into the expected values as well. Lines that do not parse are left out.
LineFacts lineFacts(const fs::path& file) {
    LineFacts facts;
    // One parser serves all lines. Its strings are valid only until the next parse, so whatever is
    // kept is copied into a std::string.
    simdjson::dom::parser parser;
    std::string content = test::readFile(file);
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        simdjson::dom::element r;
        // padded_string copies the line and adds the padding that simdjson needs behind it. get
        // returns an error code whose zero means success, hence the negation.
        if (!parser.parse(simdjson::padded_string(std::string_view(content).substr(start, end - start))).get(r)) {
            std::string_view type, uuid;
            bool side = false;
            // A key that is absent or of another type makes get fail, and the variable then falls
            // back to a default.
            if (r["type"].get(type)) type = {};
            if (r["uuid"].get(uuid)) uuid = {};
            if (r["isSidechain"].get(side)) side = false;
            // Checked first, so that side-chain lines add nothing to the answers, calls and
            // results.
            if (side) {
                facts.sideChainIds.insert(std::string(uuid));
            } else if (type == "assistant") {
                std::string_view apiId;
                // The lines of one API answer share this id, so their uuids gather under it in the
                // order of the file.
                if (!r["message"]["id"].get(apiId)) facts.linesOfAnswer[std::string(apiId)].push_back(std::string(uuid));
                simdjson::dom::array content;
                if (!r["message"]["content"].get(content))
                    for (auto b : content) {
                        std::string_view bt, id;
                        if (!b["type"].get(bt) && bt == "tool_use" && !b["id"].get(id)) facts.toolUses.insert(std::string(id));
                    }
            } else if (type == "user") {
                simdjson::dom::array content;
                if (!r["message"]["content"].get(content))
                    for (auto b : content) {
                        std::string_view bt, id;
                        bool error = false;
                        if (b["is_error"].get(error)) error = false;
                        if (!b["type"].get(bt) && bt == "tool_result" && !b["tool_use_id"].get(id))
                            facts.resultErrors[std::string(id)] = error;
                    }
            }
        }
        start = end + 1;
    }
    return facts;
}

}  // namespace

TEST(ClaudeCodeImporter, ReadsEveryCorpusSessionAsAPersonWouldExpect) {
    auto files = test::corpusSessionFiles();
    if (files.empty()) GTEST_SKIP() << "no corpus";
    // A session file added to the corpus needs a row in the table, or the test stops here.
    ASSERT_EQ(files.size(), expectations().size());
    test::TempDir images;
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        auto it = std::find_if(expectations().begin(), expectations().end(),
                               [&](const Expectation& e) { return e.file == file.filename().string(); });
        ASSERT_NE(it, expectations().end());
        auto c = ClaudeCodeImporter::parse(file, images.path());
        if (!it->title) {
            EXPECT_FALSE(c);
            continue;
        }
        ASSERT_TRUE(c);
        EXPECT_EQ(c->id, "code:" + file.stem().string());
        EXPECT_EQ(c->title, *it->title);
        EXPECT_EQ(c->messages.size(), it->messages);
        EXPECT_EQ(std::count_if(c->messages.begin(), c->messages.end(),
                                [](const ChatMessage& m) { return m.role == ChatRole::user; }),
                  static_cast<long>(it->users));
        EXPECT_EQ(c->project, it->project);
        EXPECT_EQ(c->model, it->model);
        EXPECT_LE(c->createdAt, c->updatedAt);

        LineFacts facts = lineFacts(file);
        std::set<std::string> ids;
        // The pointers lead into c->messages, so they are valid only within one pass of the loop
        // and while the messages stay unchanged.
        std::map<std::string, const ToolCall*> tools;
        for (const auto& m : c->messages) {
            EXPECT_TRUE(ids.insert(m.id).second) << "duplicate id " << m.id;
            EXPECT_FALSE(facts.sideChainIds.count(m.id)) << "side-chain line became message " << m.id;
            EXPECT_FALSE(m.blocks.empty());
            for (const auto& b : m.blocks)
                if (b.isTool()) tools[b.tool->id] = &*b.tool;
        }
        // One API answer written over several lines is one message: only its first line's id
        // can name a message.
        for (const auto& [apiId, uuids] : facts.linesOfAnswer)
            for (std::size_t i = 1; i < uuids.size(); ++i) EXPECT_FALSE(ids.count(uuids[i])) << apiId;
        // Every call is in the conversation, and every result is attached to its call.
        for (const auto& id : facts.toolUses) EXPECT_TRUE(tools.count(id)) << id;
        for (const auto& [id, error] : facts.resultErrors) {
            // The lines may hold a result whose call did not get into the conversation; only
            // results with a known call are checked.
            if (!tools.count(id)) continue;
            EXPECT_TRUE(tools[id]->output.has_value()) << id;
            EXPECT_EQ(tools[id]->isError, error) << id;
        }
    }
    // The one pasted screenshot, stored once under the digest of its base64 text.
    std::vector<std::string> stored;
    // All sessions share this folder, so the single name expected below also shows that no second
    // picture and no temporary file was left in it.
    for (auto& e : fs::directory_iterator(images.path())) stored.push_back(e.path().filename().string());
    EXPECT_EQ(stored, std::vector<std::string>{"1f751a19f4a2be0b24f5be932c19d87a.png"});
    EXPECT_EQ(fs::file_size(images / stored.at(0)), 148489u);
}

TEST(ClaudeCodeImporter, CorpusMergedAnswersAndScreenshot) {
    if (!test::hasCorpus()) GTEST_SKIP() << "no corpus";
    const fs::path projects = test::corpusDir() / "claude-code" / "projects";
    // Eight lines of one API answer and everything up to the next prompt make one message.
    auto worktrees = ClaudeCodeImporter::parse(projects / "-experiments-worktrees" / "ef958aa1-0e93-49f0-bb71-150f63befcd1.jsonl",
                                               std::nullopt);
    ASSERT_TRUE(worktrees);
    EXPECT_EQ(worktrees->messages[1].role, ChatRole::assistant);
    EXPECT_EQ(worktrees->messages[1].blocks.size(), 32u);
    EXPECT_EQ(worktrees->messages[4].text(), "/exit");

    // Slash commands read as typed; the 405 inline side-chain lines of the sub-agents stay out.
    auto sample = ClaudeCodeImporter::parse(projects / "sample-project" / "fe5e1c67-53e7-4862-81ae-d0e013e3270b.jsonl",
                                            std::nullopt);
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->messages[0].text(), "/orchestrator create TODO app by Next.js");
    EXPECT_EQ(sample->messages[2].text(), "Thanks! Please update CLAUDE.md for current changes");

    auto screenshot = ClaudeCodeImporter::parse(
        projects / "-Users-dain-workspace-danieldemmel-me-next" / "9e953218-585f-4692-89df-9e0747a31c68.jsonl", std::nullopt);
    ASSERT_TRUE(screenshot);
    // The 21st of this session's 22 messages: the picture comes first, and the text of the prompt
    // stands behind it.
    const auto& m = screenshot->messages[20];
    EXPECT_EQ(m.id, "924fbd38-7ef9-4907-91fd-ade65d44ff0b");
    ASSERT_EQ(m.blocks.size(), 2u);
    EXPECT_TRUE(m.blocks[0].isAttachment());   // no image folder: an attachment named "Bild"
    EXPECT_EQ(m.blocks[0].value, "Bild");
    EXPECT_TRUE(m.text().starts_with("Do you think we could set up rewrites"));
}

TEST(ClaudeCodeImporter, DamagedLinesKeepTheirRecord) {
    // Each line is a prompt that must survive: numbers outside 64 bits, surrogate escapes without
    // their partner, and bytes that are not UTF-8, alone and together.
    struct Case {
        const char* what;
        std::string line;
        std::string text;
    };
    // The common start of the lines, left open behind a comma so that a case can add a number, a
    // message or both. It begins with parentUuid, which gets the line past shouldParse.
    const std::string head = R"({"parentUuid":null,"type":"user","uuid":"u1",)";
    const Case cases[] = {
        {"below the smallest signed", head + R"("n":-9223372036854775809,"message":{"content":"a"}})", "a"},
        {"above the largest unsigned", head + R"("n":18446744073709551616,"message":{"content":"a"}})", "a"},
        {"far beyond", head + R"("n":[-123456789012345678901234,99999999999999999999],"message":{"content":"a"}})", "a"},
        {"lone high surrogate at the end", head + R"("message":{"content":"cut \ud83d"}})", "cut \uFFFD"},
        {"lone high surrogate before text", head + R"("message":{"content":"\ud83dx"}})", "\uFFFDx"},
        {"lone low surrogate", head + R"("message":{"content":"\ude00y"}})", "\uFFFDy"},
        {"two highs, then a pair", head + R"("message":{"content":"\ud83d\ud83d\ude00"}})", "\uFFFD\U0001F600"},
        {"escaped backslash before u", head + R"("message":{"content":"\\ud83d \ud83d"}})", "\\ud83d \uFFFD"},
        {"invalid byte", head + "\"message\":{\"content\":\"b\xff" "c\"}}", "b\uFFFDc"},
        {"everything at once", head + "\"n\":-9223372036854775809,\"message\":{\"content\":\"\xc3\\ud83d\"}}",
         "\uFFFD\uFFFD"},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir / "p" / "s.jsonl";
        // Once with its line feed and once as a last line without one.
        for (const std::string& bytes : {c.line + "\n", c.line}) {
            test::writeFile(file, bytes);
            auto conversation = ClaudeCodeImporter::parse(file, std::nullopt);
            ASSERT_TRUE(conversation);
            ASSERT_EQ(conversation->messages.size(), 1u);
            EXPECT_EQ(conversation->messages[0].text(), c.text);
        }
    }
    // Still no document: a damaged line that is broken JSON besides.
    test::writeFile(dir / "p" / "t.jsonl", head + R"("message":{"content":"\ud83d"})" "\n" + prompt("u2", "ok") + "\n");
    auto conversation = ClaudeCodeImporter::parse(dir / "p" / "t.jsonl", std::nullopt);
    ASSERT_TRUE(conversation);
    ASSERT_EQ(conversation->messages.size(), 1u);
    EXPECT_EQ(conversation->messages[0].id, "u2");
}

// Follows pending, the state of an unfinished line, while the line grows: searched counts the
// bytes already looked at, and mayBeComplete tells whether a parse is worth trying.
TEST(ClaudeCodeImporter, AnUnfinishedLineIsSearchedOnceAndParsedOnlyWhenItCanBeComplete) {
    test::TempDir dir;
    const fs::path file = dir / "p" / "S.jsonl";
    // Braces, brackets, quotes and backslashes inside the text must not look like the end.
    const std::string line = prompt("long", "a} b] \\\"}\\\" c\\\\" + std::string(3000, 'x') + "{[");
    // 83 bytes lead up to the text, so the cut at 100 lies behind the braces and escapes at its
    // start, with the string still open.
    test::writeFile(file, line.substr(0, 100));

    IncrementalSession session(file, std::nullopt);
    session.chunkSize = 64;
    ASSERT_TRUE(session.readNewLines());
    EXPECT_EQ(session.offset, 0u);
    EXPECT_EQ(session.pending.searched, 100u);
    EXPECT_FALSE(session.pending.mayBeComplete());

    // Growth: only the appended bytes are looked at, and nothing is parsed while open.
    append(file, line.substr(100, 2000));
    ASSERT_TRUE(session.readNewLines());
    EXPECT_EQ(session.offset, 0u);
    // 100 bytes from the first reading plus 2000 new ones; a search that began again would not add
    // up to this.
    EXPECT_EQ(session.pending.searched, 2100u);
    EXPECT_EQ(messageCount(session), 0u);

    // Complete without a line feed: used, and the pending state is gone.
    append(file, line.substr(2100));
    ASSERT_TRUE(session.readNewLines());
    EXPECT_EQ(session.offset, line.size());
    EXPECT_EQ(session.pending.searched, 0u);
    ASSERT_EQ(messageCount(session), 1u);
    // The escapes are resolved and the text is whole, so no piece was lost between the three
    // readings.
    EXPECT_EQ(session.parser.messages[0].text(), "a} b] \"}\" c\\" + std::string(3000, 'x') + "{[");

    // A line that closed and then went on can never be a document: it waits for its line feed
    // without being parsed, and is then dropped like any broken line.
    append(file, "\n{\"a\":1}} x");
    ASSERT_TRUE(session.readNewLines());
    // Just the line feed of the long record is consumed here; the broken line behind it waits.
    EXPECT_EQ(session.offset, line.size() + 1);
    EXPECT_FALSE(session.pending.mayBeComplete());
    append(file, "\n" + prompt("next", "n") + "\n");
    ASSERT_TRUE(session.readNewLines());
    EXPECT_EQ(session.offset, fs::file_size(file));
    EXPECT_EQ(messageCount(session), 2u);
}

// A line longer than the cap is passed over without being held: memory stays bounded for a
// file without line feeds, and the lines after it are read as usual.
TEST(ClaudeCodeImporter, ALineLongerThanTheCapIsPassedOverUnheld) {
    test::TempDir dir;
    const fs::path file = dir / "p" / "S.jsonl";
    // The chunks are well below the cap, just below it, and larger than the whole file, since a
    // line may pass the cap over several chunks or within one.
    for (std::size_t chunk : {64u, 1000u, 5000u}) {
        // The middle record has more than 3000 bytes against a cap of 1024. Its neighbours have to
        // be read, and the offset has to pass over it.
        test::writeFile(file, prompt("a", "erste") + "\n" + prompt("long", std::string(3000, 'x')) + "\n" +
                                  prompt("b", "danach") + "\n");
        IncrementalSession whole(file, std::nullopt);
        whole.chunkSize = chunk;
        whole.maxLineBytes = 1024;
        ASSERT_TRUE(whole.readNewLines());
        EXPECT_EQ(whole.offset, fs::file_size(file)) << chunk;
        ASSERT_EQ(messageCount(whole), 2u) << chunk;
        EXPECT_EQ(whole.parser.messages[1].text(), "danach") << chunk;

        // Growing without a line feed: the long line stays unconsumed and only new bytes are
        // looked at; its line feed ends it, and what follows is read.
        const std::string first = prompt("a", "erste") + "\n";
        test::writeFile(file, first + std::string(1500, '\0'));
        IncrementalSession growing(file, std::nullopt);
        growing.chunkSize = chunk;
        growing.maxLineBytes = 1024;
        ASSERT_TRUE(growing.readNewLines());
        EXPECT_EQ(growing.offset, first.size()) << chunk;
        EXPECT_EQ(growing.pending.searched, 1500u) << chunk;
        append(file, std::string(2000, '\0'));
        ASSERT_TRUE(growing.readNewLines());
        EXPECT_EQ(growing.offset, first.size()) << chunk;
        // 1500 from the first reading plus 2000 new ones: the bytes of the line are not held, but
        // its length is still counted.
        EXPECT_EQ(growing.pending.searched, 3500u) << chunk;
        append(file, "\n" + prompt("b", "danach") + "\n");
        ASSERT_TRUE(growing.readNewLines());
        EXPECT_EQ(growing.offset, fs::file_size(file)) << chunk;
        EXPECT_EQ(messageCount(growing), 2u) << chunk;
    }
}

TEST(ClaudeCodeImporter, ReadingInPiecesOfEverySizeEqualsOneWholeRead) {
    // Lines of every kind, a last line without line feed, and text that looks like structure.
    std::string content = prompt("u1", "one {\\\"x\\\": [1]}") + "\n\n" + answer("a1", "} ] \\\\") + "\n";
    content += R"({"type":"summary","summary":"Titel"})" "\n" + std::string("[1,2]\nnot json\n");
    // The lone surrogate needs a repair, and the three blanks in front of the last record belong
    // to its line. Both have to work as well when the bytes come in one at a time.
    content += prompt("u2", "\\ud83d cut") + "\n   " + prompt("u3", std::string(700, 'z'));
    test::TempDir dir;
    const fs::path source = dir / "p" / "whole.jsonl";
    test::writeFile(source, content);
    auto whole = ClaudeCodeImporter::parse(source, std::nullopt);
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->messages.size(), 4u);

    // With a piece of one byte the file is read after each byte, so each possible cut in it
    // occurs, also inside keys and escapes.
    for (std::size_t piece : {1u, 2u, 3u, 5u, 8u, 13u, 64u, 333u}) {
        SCOPED_TRACE(piece);
        const fs::path file = dir / "p" / ("S" + std::to_string(piece) + ".jsonl");
        test::writeFile(file, "");
        IncrementalSession session(file, std::nullopt);
        session.chunkSize = 16;
        for (std::size_t at = 0; at < content.size(); at += piece) {
            append(file, content.substr(at, piece));
            ASSERT_TRUE(session.readNewLines());
        }
        // The last record has no line feed and is consumed as soon as its closing brace has come.
        EXPECT_EQ(session.offset, content.size());
        auto got = session.parser.finish("p");
        ASSERT_TRUE(got);
        EXPECT_EQ(got->title, whole->title);
        EXPECT_EQ(got->messages, whole->messages);
    }
}

// A search that has already read a file whole hands its bytes over instead of the file being
// read again: the conversation is the same as from reading the file, for generated files with
// damaged and unfinished lines and for every real session file.
TEST(ClaudeCodeImporter, BytesReadAlreadyGiveTheSameConversationAsTheFile) {
    test::TempDir dir;
    std::vector<fs::path> files = test::corpusSessionFiles();
    // Dated lines: an undated conversation takes the time of reading.
    auto dated = [](const std::string& line, int minute) {
        // The pattern starts with a quote, so it finds the key "uuid" and not "parentUuid". Adding
        // 10 keeps the minute at two digits: 0 becomes 10 and 41 becomes 51.
        return text::replaceAll(line, "\"uuid\":", "\"timestamp\":\"2026-01-02T10:" + std::to_string(10 + minute) +
                                                     ":00.000Z\",\"uuid\":");
    };
    std::string content;
    for (int i = 0; i < 12; ++i) {
        content += dated(prompt("u" + std::to_string(i), "Frage über " + std::string(i * 37, 'q')), i) + "\n";
        content += dated(answer("a" + std::to_string(i), std::string(i * 101, 'a')), i) + "\n";
        if (i % 5 == 0) content += "\n{broken\n";
    }
    // Complete lines, a last line without a line feed, a record cut after 30 bytes, an empty file,
    // and one of line feeds alone.
    const std::vector<std::string> generated = {content, content + dated(prompt("last", "no line feed"), 40),
                                                content + dated(prompt("half", "unfinished"), 41).substr(0, 30), "",
                                                "\n\n"};
    for (std::size_t i = 0; i < generated.size(); ++i) {
        files.push_back(dir / "p" / ("g" + std::to_string(i) + ".jsonl"));
        test::writeFile(files.back(), generated[i]);
    }
    // Good content under a name that is not valid UTF-8: bytes handed over have to be refused just
    // as the file is.
    files.push_back(dir / "p" / "bad\xFFname.jsonl");
    test::writeFile(files.back(), content);

    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        // Bytes parsed where they stand read as a copy of them does, with lines over the cap as
        // well: the same messages, offset and unfinished line.
        const std::string bytes = test::readFile(file);
        // readPaddedContent takes the bytes where they stand, so there has to be readable memory
        // behind them. The padding is filled with x, so that text taken from it by mistake could
        // show in the result.
        const std::string padded = bytes + std::string(ClaudeCodeImporter::kContentPadding, 'x');
        // The generated lines are far below 64 MiB; with a cap of 120 bytes the longer ones are
        // passed over.
        for (std::size_t cap : {std::size_t{64} << 20, std::size_t{120}}) {
            IncrementalSession copied(file, std::nullopt), inPlace(file, std::nullopt);
            copied.maxLineBytes = inPlace.maxLineBytes = cap;
            // The view ends where the content ends and leaves the padding behind it. Both calls
            // also have to agree when they refuse the file.
            ASSERT_EQ(inPlace.readPaddedContent(std::string_view(padded).substr(0, bytes.size())),
                      copied.readNewLines(bytes));
            EXPECT_EQ(inPlace.offset, copied.offset) << cap;
            EXPECT_EQ(inPlace.pending.searched, copied.pending.searched) << cap;
            EXPECT_EQ(inPlace.pending.state, copied.pending.state) << cap;
            EXPECT_EQ(inPlace.pending.parseFailed, copied.pending.parseFailed) << cap;
            EXPECT_EQ(inPlace.parser.messages, copied.parser.messages) << cap;
        }
        auto fromFile = ClaudeCodeImporter::parse(file, std::nullopt);
        auto fromBytes = ClaudeCodeImporter::parseContent(file, bytes, std::nullopt);
        ASSERT_EQ(fromFile.has_value(), fromBytes.has_value());
        if (!fromFile) continue;
        EXPECT_EQ(fromBytes->id, fromFile->id);
        EXPECT_EQ(fromBytes->title, fromFile->title);
        EXPECT_EQ(fromBytes->project, fromFile->project);
        EXPECT_EQ(fromBytes->model, fromFile->model);
        EXPECT_EQ(fromBytes->createdAt, fromFile->createdAt);
        EXPECT_EQ(fromBytes->updatedAt, fromFile->updatedAt);
        EXPECT_EQ(fromBytes->automated, fromFile->automated);
        EXPECT_EQ(fromBytes->messages, fromFile->messages);
    }
}

// A search passes over lines that only bring tool output: it still finds every message with the
// text, role, date and origin a whole reading gives, and the same title and project.
TEST(ClaudeCodeImporter, ReadingForASearchKeepsEveryMessageAndItsText) {
    test::TempDir dir;
    std::vector<fs::path> files = test::corpusSessionFiles();
    const std::string call =
        R"({"parentUuid":null,"type":"assistant","uuid":"a1","cwd":"/w/one","timestamp":"2026-01-02T10:00:01.000Z","message":{"content":[{"type":"text","text":"Ich lese"},{"type":"tool_use","id":"t1","name":"Read","input":{"file_path":"/w/one/x.cpp"}}]}})";
    // Builds a user line that returns tool output. extra goes in as raw JSON behind cwd and has to
    // bring its own leading comma. The uuid is r and the last letter of cwd, so "/w/two" gives
    // "ro".
    auto result = [](std::string_view cwd, std::string_view extra, std::string_view items) {
        return R"({"parentUuid":null,"type":"user","uuid":"r)" + std::string(cwd.substr(cwd.size() - 1)) + R"(","cwd":")" + std::string(cwd) +
               "\"" + std::string(extra) +
               R"(,"timestamp":"2026-01-02T10:00:02.000Z","message":{"role":"user","content":[)" + std::string(items) +
               R"(]},"toolUseResult":{"stdout":"viel Ausgabe"}})";
    };
    const std::string output = R"({"type":"tool_result","tool_use_id":"t1","content":"viel Ausgabe"})";
    struct Case {
        const char* name;
        std::string resultLine;
    };
    // The first four lines bring output and nothing else, yet they may name another working
    // folder, and the project has to come out as in a whole reading. The others also carry a text,
    // a picture or a message, so passing over them would lose part of the conversation.
    const Case cases[] = {
        {"output only", result("/w/one", "", output)},
        {"another working folder", result("/w/two", "", output)},
        {"a working folder cut inside a character", result("/w/t\\ud800wo", "", output)},
        {"a side chain in another folder", result("/w/three", R"(,"isSidechain":true)", output)},
        {"output and a prompt", result("/w/one", "", output + R"(,{"type":"text","text":"und dazu"})")},
        {"output and a picture", result("/w/one", "", output + R"(,{"type":"image","source":{"type":"base64","data":"xx"}})")},
        {"a message from another session",
         result("/w/one", R"(,"origin":{"kind":"peer","name":"B"})",
                output + R"(,{"type":"tool_result","text":"<cross-session-message from-name=\"B\">Hallo</cross-session-message>"})")},
        {"content as text", text::replaceAll(result("/w/one", "", "\"x\""), R"("content":["x"])", R"("content":"nur Text")")},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        files.push_back(dir / "p" / ("c" + std::to_string(i) + ".jsonl"));
        // Answers stand on both sides of the result line, so passing over it must not change how
        // they are merged either.
        test::writeFile(files.back(), prompt("u1", "Lies die Datei") + "\n" + call + "\n" + cases[i].resultLine + "\n" +
                                          answer("a2", "Gelesen") + "\n" + prompt("u2", "Danke") + "\n");
    }

    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        auto whole = ClaudeCodeImporter::parse(file, std::nullopt);
        auto forSearch = ClaudeCodeImporter::parseForSearch(file);
        auto fromBytes = ClaudeCodeImporter::parseForSearch(file, test::readFile(file));
        ASSERT_EQ(whole.has_value(), forSearch.has_value());
        ASSERT_EQ(whole.has_value(), fromBytes.has_value());
        if (!whole) continue;
        for (const auto* read : {&*forSearch, &*fromBytes}) {
            EXPECT_EQ(read->id, whole->id);
            EXPECT_EQ(read->title, whole->title);
            EXPECT_EQ(read->project, whole->project);
            ASSERT_EQ(read->messages.size(), whole->messages.size());
            for (std::size_t m = 0; m < whole->messages.size(); ++m) {
                const auto& a = read->messages[m];
                const auto& b = whole->messages[m];
                EXPECT_EQ(a.id, b.id);
                EXPECT_EQ(a.role, b.role);
                EXPECT_EQ(a.date, b.date);
                EXPECT_EQ(a.automated, b.automated);
                // The blocks may differ, because the search leaves outputs out; the text it looks
                // through may not.
                EXPECT_EQ(a.searchableText(), b.searchableText());
            }
        }
    }

    // The output itself is what the search leaves unread.
    auto whole = ClaudeCodeImporter::parse(dir / "p" / "c0.jsonl", std::nullopt);
    auto forSearch = ClaudeCodeImporter::parseForSearch(dir / "p" / "c0.jsonl");
    ASSERT_TRUE(whole && forSearch);
    // The prompt u1, one answer merged from a1 and a2, and the prompt u2.
    ASSERT_EQ(whole->messages.size(), 3u);
    // The text "Ich lese", the call t1 and the text "Gelesen"; the output belongs to the call and
    // is no block of its own.
    ASSERT_EQ(whole->messages[1].blocks.size(), 3u);
    ASSERT_TRUE(whole->messages[1].blocks[1].isTool());
    EXPECT_EQ(whole->messages[1].blocks[1].tool->output, "viel Ausgabe");
    // The call is there with its output unset, which shows that the result line was in fact passed
    // over. The comparisons above would also hold for a full reading.
    EXPECT_EQ(forSearch->messages[1].blocks[1].tool->output, std::nullopt);
}
