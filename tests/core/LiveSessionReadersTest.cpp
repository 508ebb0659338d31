#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "archive/CodeArchive.h"
#include "archive/LiveSessionReaders.h"
#include "model/SessionPoll.h"

using namespace brinquell;
namespace fs = std::filesystem;

namespace {

void append(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << bytes;
}

// Moves a file's modification time so that a size-preserving change is still a new date.
void setMtime(const fs::path& file, long seconds) {
    struct timeval tv[2] = {{seconds, 0}, {seconds, 0}};
    ::utimes(file.c_str(), tv);
}

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

}  // namespace

TEST(SessionPollTest, ReportsNewChangedAndVanishedPaths) {
    test::TempDir dir;
    fs::create_directories(dir / "proj");
    auto a = (dir / "proj" / "a.jsonl").string();
    auto b = (dir / "proj" / "b.jsonl").string();
    test::writeFile(a, "1\n");
    test::writeFile(b, "1\n");
    setMtime(a, 1000000);
    setMtime(b, 1000000);

    SessionPoll poll(dir.path());
    EXPECT_TRUE(poll.check().empty());  // files present at the start are known

    // Same size and date: not reported even though the contents differ.
    test::writeFile(a, "2\n");
    setMtime(a, 1000000);
    EXPECT_TRUE(poll.check().empty());

    append(a, "more\n");
    auto c = (dir / "proj" / "c.jsonl").string();
    test::writeFile(c, "new\n");
    fs::remove(b);
    test::writeFile((dir / "proj" / "notes.txt").string(), "ignored");
    test::writeFile((dir / "top.jsonl").string(), "ignored: not one level down");
    auto report = poll.check();
    ASSERT_EQ(report.size(), 3u);
    EXPECT_EQ(sorted({report[0], report[1]}), sorted({a, c}));  // new and changed first
    EXPECT_EQ(report[2], b);                                    // vanished last
    EXPECT_TRUE(poll.check().empty());

    // Only the date changed.
    setMtime(c, 2000000);
    EXPECT_EQ(poll.check(), std::vector<std::string>{c});
}

// Between two listings, the files that grew lately are looked at alone: a known file that grew
// or went is reported once, and the next listing does not report it again; a file the listing
// does not know yet is left to it.
TEST(SessionPollTest, ALookAtGrowingPathsReportsThemOnceAndTheListingNotAgain) {
    test::TempDir dir;
    fs::create_directories(dir / "proj");
    auto a = (dir / "proj" / "a.jsonl").string();
    auto b = (dir / "proj" / "b.jsonl").string();
    test::writeFile(a, "1\n");
    test::writeFile(b, "1\n");
    SessionPoll poll(dir.path());
    EXPECT_TRUE(poll.checkPaths({a, b}).empty());

    append(a, "more\n");
    EXPECT_EQ(poll.checkPaths({a, b}), std::vector<std::string>{a});
    EXPECT_TRUE(poll.checkPaths({a, b}).empty());
    EXPECT_TRUE(poll.check().empty());

    fs::remove(b);
    auto c = (dir / "proj" / "c.jsonl").string();
    test::writeFile(c, "new\n");
    EXPECT_EQ(poll.checkPaths({a, b, c}), std::vector<std::string>{b});
    EXPECT_EQ(poll.check(), std::vector<std::string>{c});
}

TEST(SessionPollTest, CompareIsAPureDiff) {
    using SF = ClaudeCodeImporter::SessionFile;
    SessionPoll::Snapshot known{{"/r/p/x.jsonl", SF{"/r/p/x.jsonl", Date{1}, 10}},
                                {"/r/p/y.jsonl", SF{"/r/p/y.jsonl", Date{1}, 10}}};
    auto fresh = known;
    EXPECT_TRUE(SessionPoll::compare(known, fresh).empty());
    fresh["/r/p/x.jsonl"].size = 11;
    EXPECT_EQ(SessionPoll::compare(known, fresh), std::vector<std::string>{"/r/p/x.jsonl"});
    fresh = known;
    fresh["/r/p/y.jsonl"].modified = Date{2};
    EXPECT_EQ(SessionPoll::compare(known, fresh), std::vector<std::string>{"/r/p/y.jsonl"});
    EXPECT_EQ(SessionPoll::compare(known, {}).size(), 2u);
    EXPECT_EQ(SessionPoll::compare({}, known).size(), 2u);
}

class LiveSessionReadersTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root / "proj");
        fs::create_directories(cache);
        file = (root / "proj" / "sess-1.jsonl").string();
    }

    test::TempDir dir;
    fs::path root = dir / "projects";
    fs::path cache = dir / "code-archive";
    std::string file;
};

TEST_F(LiveSessionReadersTest, GrowsWithAppendedLinesAndStoresInTheArchive) {
    LiveSessionReaders readers(dir / "images", cache);
    test::writeFile(file, test::sessionUserLine("u1", "Hallo Welt") + test::sessionAssistantLine("a1", "Antwort eins"));

    auto first = readers.update(file);
    ASSERT_EQ(first.kind, LiveSessionReaders::Update::Kind::changed);
    EXPECT_EQ(first.conversation->id, "code:sess-1");
    EXPECT_EQ(first.conversation->messages.size(), 2u);
    EXPECT_FALSE(first.conversation->isArchived);

    // Nothing appended: unchanged.
    EXPECT_EQ(readers.update(file).kind, LiveSessionReaders::Update::Kind::unchanged);

    // A partial last line does not count until it is complete.
    std::string next = test::sessionUserLine("u2", "Zweite Frage");
    append(file, next.substr(0, 20));
    EXPECT_EQ(readers.update(file).kind, LiveSessionReaders::Update::Kind::unchanged);
    append(file, next.substr(20));
    auto grown = readers.update(file);
    ASSERT_EQ(grown.kind, LiveSessionReaders::Update::Kind::changed);
    EXPECT_EQ(grown.conversation->messages.size(), 3u);

    // The archive follows when asked: manifest entry with the file's size, cache file with
    // three messages.
    LiveSessionReaders::archive(grown, cache);
    auto manifestText = test::readFile(CodeArchive::manifestPath(cache));
    auto manifest = CodeArchive::decodeManifest(manifestText);
    ASSERT_TRUE(manifest);
    ASSERT_TRUE(manifest->count(file));
    EXPECT_EQ(manifest->at(file).size, static_cast<std::int64_t>(fs::file_size(file)));
    EXPECT_EQ(manifest->at(file).conversationId, "code:sess-1");
    auto cached = decodeConversation(test::readFile(cache / CodeArchive::cacheFileName("code:sess-1")));
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->messages.size(), 3u);
}

TEST_F(LiveSessionReadersTest, ShrunkFileIsReadAgainAndVanishedFileIsRemoved) {
    LiveSessionReaders readers(dir / "images", cache);
    test::writeFile(file, test::sessionUserLine("u1", "eins") + test::sessionAssistantLine("a1", "zwei") + test::sessionUserLine("u2", "drei"));
    ASSERT_EQ(readers.update(file).conversation->messages.size(), 3u);

    test::writeFile(file, test::sessionUserLine("u9", "neu"));
    auto again = readers.update(file);
    ASSERT_EQ(again.kind, LiveSessionReaders::Update::Kind::changed);
    ASSERT_EQ(again.conversation->messages.size(), 1u);
    EXPECT_EQ(again.conversation->messages[0].text(), "neu");

    fs::remove(file);
    auto removed = readers.update(file);
    EXPECT_EQ(removed.kind, LiveSessionReaders::Update::Kind::removed);
    EXPECT_EQ(removed.path, file);
    EXPECT_EQ(readers.readerCount(), 0u);

    // Put back: read from the start.
    test::writeFile(file, test::sessionUserLine("u1", "eins") + test::sessionAssistantLine("a1", "zwei"));
    auto back = readers.update(file);
    ASSERT_EQ(back.kind, LiveSessionReaders::Update::Kind::changed);
    EXPECT_EQ(back.conversation->messages.size(), 2u);
}

TEST_F(LiveSessionReadersTest, FileWithoutConversationIsUnchangedAndWritesNothing) {
    LiveSessionReaders readers(dir / "images", cache);
    test::writeFile(file, test::sessionAssistantLine("a1", "nur eine Antwort"));
    const auto unchanged = readers.update(file);
    EXPECT_EQ(unchanged.kind, LiveSessionReaders::Update::Kind::unchanged);
    LiveSessionReaders::archive(unchanged, cache);
    test::writeFile(file, "");
    EXPECT_EQ(readers.update(file).kind, LiveSessionReaders::Update::Kind::unchanged);
    EXPECT_FALSE(fs::exists(cache / CodeArchive::cacheFileName("code:sess-1")));
}

// Each growth gives a new value that holds the messages which stayed as the very ones the
// previous value holds (a long session is not copied per append), while a message the growth
// changed (a tool result for an earlier call) is a new one and the previous value keeps its own.
// Only what was appended is read: bytes changed earlier in the file are not seen.
TEST_F(LiveSessionReadersTest, GrownValueSharesTheMessagesThatStayedAndOnlyAppendedLinesAreRead) {
    const std::string toolUse =
        R"({"parentUuid":null,"uuid":"a1","type":"assistant","sessionId":"s","timestamp":"2026-03-01T10:00:05Z",)"
        R"("message":{"role":"assistant","model":"m","content":[{"type":"tool_use","id":"t1","name":"Bash","input":{"command":"ls"}}]}})"
        "\n";
    const std::string toolResult =
        R"({"parentUuid":null,"uuid":"r1","type":"user","sessionId":"s","timestamp":"2026-03-01T10:00:06Z",)"
        R"("message":{"role":"user","content":[{"type":"tool_result","tool_use_id":"t1","content":"datei.txt"}]}})"
        "\n";
    LiveSessionReaders readers(dir / "images", cache);
    test::writeFile(file, test::sessionUserLine("u1", "Erste Frage") + toolUse);
    auto v1 = readers.update(file).conversation;
    ASSERT_TRUE(v1);
    ASSERT_EQ(v1->messages.size(), 2u);
    ASSERT_TRUE(v1->messages[1].blocks.at(0).isTool());
    EXPECT_FALSE(v1->messages[1].blocks[0].tool->output);

    append(file, test::sessionUserLine("u2", "Zweite Frage"));
    auto v2 = readers.update(file).conversation;
    ASSERT_TRUE(v2);
    ASSERT_EQ(v2->messages.size(), 3u);
    EXPECT_TRUE(v2->messages.shares(0, v1->messages, 0));
    EXPECT_TRUE(v2->messages.shares(1, v1->messages, 1));

    append(file, toolResult);
    auto v3 = readers.update(file).conversation;
    ASSERT_TRUE(v3);
    ASSERT_EQ(v3->messages.size(), 3u);
    EXPECT_EQ(v3->messages[1].blocks[0].tool->output, "datei.txt");
    EXPECT_FALSE(v2->messages[1].blocks[0].tool->output);  // the value handed out earlier is unchanged
    EXPECT_FALSE(v3->messages.shares(1, v2->messages, 1));
    EXPECT_TRUE(v3->messages.shares(0, v2->messages, 0));
    EXPECT_TRUE(v3->messages.shares(2, v2->messages, 2));

    // The first prompt's text overwritten in place, then a line appended: the prompt stays as
    // read, so the file was read on from where it stopped.
    {
        std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
        const std::string content = test::readFile(file);
        f.seekp(static_cast<std::streamoff>(content.find("Erste")));
        f << "Xxxxx";
    }
    append(file, test::sessionAssistantLine("a2", "Antwort"));
    auto v4 = readers.update(file).conversation;
    ASSERT_TRUE(v4);
    ASSERT_EQ(v4->messages.size(), 4u);
    EXPECT_EQ(v4->messages[0].text(), "Erste Frage");
    EXPECT_TRUE(v4->messages.shares(0, v3->messages, 0));
    EXPECT_EQ(v4->messages[3].text(), "Antwort");
}

// A file that grew by much is read in steps of about the budget, each giving the conversation as
// far as it has read and saying whether more is left. What is archived stands for the bytes it
// was read from: the entry's size is that, not the file's, so a load reads the file again.
TEST_F(LiveSessionReadersTest, AFileThatGrewByMuchIsReadInBoundedStepsAndArchivedAsFarAsRead) {
    LiveSessionReaders readers(dir / "images", cache);
    std::string content;
    for (int i = 0; i < 40; ++i)
        content +=
            test::sessionUserLine("u" + std::to_string(i), "Frage " + std::to_string(i) + std::string(200, 'f')) +
            test::sessionAssistantLine("a" + std::to_string(i), "Antwort " + std::to_string(i));
    test::writeFile(file, content);

    std::vector<LiveSessionReaders::Update> steps;
    do {
        steps.push_back(readers.update(file, 2000));
        ASSERT_EQ(steps.back().kind, LiveSessionReaders::Update::Kind::changed);
        ASSERT_LT(steps.size(), 100u);
    } while (steps.back().more);
    ASSERT_GT(steps.size(), 3u);
    for (std::size_t k = 1; k < steps.size(); ++k) {
        EXPECT_GT(steps[k].readBytes, steps[k - 1].readBytes);
        EXPECT_LT(steps[k].readBytes - steps[k - 1].readBytes, 2000u + 400u);
        EXPECT_GE(steps[k].conversation->messages.size(), steps[k - 1].conversation->messages.size());
    }
    EXPECT_EQ(steps.back().readBytes, content.size());
    EXPECT_EQ(steps.back().conversation->messages.size(), 80u);
    EXPECT_EQ(readers.update(file, 2000).kind, LiveSessionReaders::Update::Kind::unchanged);

    LiveSessionReaders::archive(steps[1], cache);
    auto manifest = CodeArchive::decodeManifest(test::readFile(CodeArchive::manifestPath(cache)));
    ASSERT_TRUE(manifest && manifest->count(file));
    EXPECT_EQ(manifest->at(file).size, static_cast<std::int64_t>(steps[1].readBytes));
    auto cached = decodeConversation(test::readFile(cache / CodeArchive::cacheFileName("code:sess-1")));
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->messages.size(), steps[1].conversation->messages.size());
    // A load sees the entry stand for less than the file and reads the file whole.
    const auto loaded = CodeArchive::load(root, cache).conversations;
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].messages.size(), 80u);
}
