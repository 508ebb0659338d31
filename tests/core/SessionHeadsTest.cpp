// Heads of live session files: the first real prompt and the launching session, from the first
// lines only; and the first prompt of whole sessions.
#include <gtest/gtest.h>

#include "FixtureHome.h"
#include "TestSupport.h"
#include "foundation/Text.h"
#include "model/ClaudeCodeImporter.h"
#include "model/ClaudeCodeText.h"
#include "sessions/Noise.h"
#include "sessions/SessionIndex.h"

namespace brinquell {
namespace {

namespace fs = std::filesystem;
using test::appKey;
using test::cliId;
using test::FixtureHome;
using test::SessionLines;

struct SessionHeadsTest : ::testing::Test {
    test::TempDir tmp;
    FixtureHome home{tmp.path()};

    RawHead scan(const std::string& bytes) {
        fs::path file = tmp / "head.jsonl";
        test::writeFile(file, bytes);
        return SessionIndex::scanHead(file);
    }
    RawHead scan(const SessionLines& lines) { return scan(lines.bytes()); }
};

TEST_F(SessionHeadsTest, StopsAtTheFirstRealPrompt) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* name;
        SessionLines lines;
        RawHead head;
    };
    const Case cases[] = {
        {"tool results, meta lines and noise come before the prompt",
         SessionLines()
             .toolResult("t1", "output")
             .meta("Caveat: meta")
             .user("<system-reminder>nur ein Hinweis</system-reminder>")
             .user("/clear")
             .user("Weckruf")
             .user("Der echte Auftrag")
             .user("Der zweite"),
         {"Der echte Auftrag", std::nullopt}},
        {"the reminder and the white space after it are removed",
         SessionLines().user("<system-reminder>a\nb</system-reminder>\n\n  Mach weiter"), {"Mach weiter", std::nullopt}},
        {"text blocks are joined by a line feed, images left out",
         SessionLines().userBlocks(R"([{"type":"text","text":"a"},{"type":"image","source":{}},{"type":"text","text":"b"}])"),
         {"a\nb", std::nullopt}},
        {"a line with tool results is no prompt even with text beside them",
         SessionLines()
             .userBlocks(R"([{"type":"text","text":"neben"},{"type":"tool_result","tool_use_id":"x","content":"o"}])")
             .user("danach"),
         {"danach", std::nullopt}},
        // Chains link through what these name, so only system reminders are taken out.
        {"editor notes stay part of the prompt",
         SessionLines().userBlocks(
             R"([{"type":"text","text":"<ide_opened_file>Datei a.txt offen</ide_opened_file>"},{"type":"text","text":"Repariere das"}])"),
         {"<ide_opened_file>Datei a.txt offen</ide_opened_file>\nRepariere das", std::nullopt}},
        {"an editor note alone is a prompt",
         SessionLines().user("<ide_opened_file>Datei a.md offen</ide_opened_file>").user("Mach weiter"),
         {"<ide_opened_file>Datei a.md offen</ide_opened_file>", std::nullopt}},
        {"shell input stays as written",
         SessionLines().user("<bash-input>echo local_aaaa0001</bash-input>").user("local_bbbb0002"),
         {"<bash-input>echo local_aaaa0001</bash-input>", std::nullopt}},
        {"pasted-content markers stay as written",
         SessionLines().user("<pasted_content id=1>local_cccc0003</pasted_content>"),
         {"<pasted_content id=1>local_cccc0003</pasted_content>", std::nullopt}},
        {"compact summaries and side-chain prompts are not the person's",
         SessionLines()
             .raw(R"({"type":"user","isCompactSummary":true,"message":{"role":"user","content":"Zusammenfassung"}})")
             .raw(R"({"type":"user","isSidechain":true,"message":{"role":"user","content":"Für den Helfer"}})")
             .user("Vom Menschen"),
         {"Vom Menschen", std::nullopt}},
        {"the first launch line before the prompt names the launcher",
         SessionLines()
             .derivedFrom(Pairs{{"fork", "f1"}})
             .derivedFrom(Pairs{{"resume", "r1"}, {"launch", "L1"}, {"launch", "L2"}})
             .derivedFrom(Pairs{{"launch", "L3"}})
             .user("Los"),
         {"Los", "L1"}},
        {"a launch line after the prompt is never read",
         SessionLines().user("Los").derivedFrom(Pairs{{"launch", "L1"}}), {"Los", std::nullopt}},
        {"other ways of deriving name no launcher",
         SessionLines().derivedFrom(Pairs{{"fork", "f1"}}).user("Los"), {"Los", std::nullopt}},
        {"no prompt at all keeps the launcher",
         SessionLines().derivedFrom(Pairs{{"launch", "L1"}}).meta("m"), {std::nullopt, "L1"}},
        {"lines that are no JSON objects are passed over",
         SessionLines().raw("kaputt {").raw("[1,2]").raw(R"({"type":5})").user("Heil"), {"Heil", std::nullopt}},
    };
    for (const auto& c : cases) EXPECT_EQ(scan(c.lines), c.head) << c.name;

    // A file of one line without a final line feed is read once at the end.
    std::string one = SessionLines().user("Ohne Zeilenende").bytes();
    one.pop_back();
    EXPECT_EQ(scan(one).firstPrompt, "Ohne Zeilenende");
    EXPECT_EQ(SessionIndex::scanHead(tmp / "fehlt.jsonl"), RawHead{});
}

TEST_F(SessionHeadsTest, ReadsAtMostEightMebibytes) {
    const std::size_t limit = 8u << 20;
    auto padded = [&](std::size_t total) {
        // A meta line that fills the file up to `total` bytes, then the prompt.
        std::string head = R"({"type":"user","isMeta":true,"message":{"role":"user","content":")";
        std::string tail = "\"}}\n";
        return head + std::string(total - head.size() - tail.size(), 'x') + tail + SessionLines().user("Spät").bytes();
    };
    std::string before = padded(limit - 200);  // the prompt line ends before the limit
    ASSERT_LT(before.size(), limit);
    EXPECT_EQ(scan(before).firstPrompt, "Spät");
    EXPECT_EQ(scan(padded(limit + 1)).firstPrompt, std::nullopt);
    EXPECT_EQ(scan(padded(limit - 20)).firstPrompt, std::nullopt);  // cut in the middle of the prompt line
}

TEST_F(SessionHeadsTest, FirstPromptAndLauncherOfSessions) {
    auto s = test::populateStandard(home);
    // An app session whose first CLI id has a live file without a real prompt (it also has an
    // archived copy with one, which is not consulted) and whose second one has a prompt.
    std::string silent = cliId("5a5a0001", 1), talking = cliId("5a5a0002", 2);
    home.addArchived("p", silent, SessionLines().user("Nur im Archiv"));
    home.addLive("p", silent, SessionLines().meta("nichts").user("/clear"));
    home.addLive("p", talking, SessionLines().user("Der zweite spricht"));
    std::string twoIds = appKey("5a5a0000", 3);
    home.addRecord(test::AppRecord(twoIds).cli(talking).prior({silent}));
    // Archived only: prompts of an automation named with a noise marker are passed over.
    std::string routine = cliId("6b6b0001", 4);
    home.addArchived("p", routine,
                     SessionLines()
                         .scheduled("Morgen-Weckruf", "Ein ganz gewöhnlicher Satz")
                         .assistant("ok")
                         .user("Der Mensch fragt"));
    SessionIndex index(home.paths());

    EXPECT_EQ(index.firstPrompt(twoIds), "Der zweite spricht");
    EXPECT_EQ(index.firstPrompt("cli:" + routine), "Der Mensch fragt");
    EXPECT_EQ(index.firstPrompt(s.main), "Baue den Index");       // its first CLI id is archived
    EXPECT_EQ(index.firstPrompt("cli:" + s.twin), "Zwilling groß");
    EXPECT_EQ(index.firstPrompt("local_unbekannt"), std::nullopt);
    EXPECT_EQ(index.launchedBy(s.spawned), s.mainNew);
    EXPECT_EQ(index.launchedBy(s.main), std::nullopt);

    // An id without live file has no head, and none is remembered.
    EXPECT_EQ(index.head(s.archivedCli), std::nullopt);
    EXPECT_EQ(index.head(s.archivedCli), std::nullopt);

    // All heads at once; afterwards they are answered from memory.
    index.scanAllHeads();
    for (const auto& [cli, file] : index.live) fs::remove(file.url);
    EXPECT_EQ(index.head(s.spawnedCli), (RawHead{"Nebenaufgabe: Benchmarks", s.mainNew}));
    EXPECT_EQ(index.head(s.loose)->firstPrompt, "Lose Session ohne App");
    EXPECT_EQ(index.head(silent), RawHead{});
}

// An archived copy that does not decode as a whole holds no readable conversation, so it has no
// first prompt either, however good its beginning looks; asked singly or in the parallel pass.
TEST_F(SessionHeadsTest, ArchivedCopyThatDoesNotDecodeWholeHasNoFirstPrompt) {
    std::string whole = cliId("7c7c0001", 1), cut = cliId("7c7c0002", 2), broken = cliId("7c7c0003", 3);
    for (const auto& cli : {whole, cut, broken})
        home.addArchived("p", cli, SessionLines().user("Aus local_7c7c0000 weiter").assistant("Gut."));
    fs::path cutFile = home.cacheDir() / ("code_" + cut + ".json");
    std::string bytes = test::readFile(cutFile);
    test::writeFile(cutFile, bytes.substr(0, bytes.size() - 3));   // cut off at the end
    fs::path brokenFile = home.cacheDir() / ("code_" + broken + ".json");
    bytes = test::readFile(brokenFile);
    auto archived = bytes.find("\"isArchived\":false");
    ASSERT_NE(archived, std::string::npos);
    test::writeFile(brokenFile, bytes.replace(archived, 18, "\"isArchived\":\"no\""));   // a wrong type after the messages

    for (bool parallel : {false, true}) {
        SessionIndex index(home.paths());
        if (parallel) index.scanAllHeads();
        EXPECT_EQ(index.firstPrompt("cli:" + whole), "Aus local_7c7c0000 weiter") << parallel;
        EXPECT_EQ(index.firstPrompt("cli:" + cut), std::nullopt) << parallel;
        EXPECT_EQ(index.firstPrompt("cli:" + broken), std::nullopt) << parallel;
        EXPECT_EQ(index.conversation(cut), nullptr);
    }
}

// Over real sessions written by others, the head names the prompt a person reading the file
// would call its first one, and the archived form of the session names the same once the
// editor notes that the head keeps for linking are taken out as the reader takes them out.
TEST(SessionHeadsCorpus, FirstPromptsOfRealSessions) {
    if (!test::hasCorpus()) GTEST_SKIP() << "no corpus";
    fs::path projects = test::corpusDir() / "claude-code" / "projects";
    struct Named {
        std::string file;
        std::optional<std::string> startsWith;
    };
    const Named named[] = {
        {"-Users-dain-workspace-claude-code-log-sample/fe869ecb-c176-478f-9734-7e4b8ef12cff.jsonl",
         "Hey Claude, can you please add a Github Action to run tests and linting?"},
        {"-Users-dain-workspace-danieldemmel-me-next/9e953218-585f-4692-89df-9e0747a31c68.jsonl",
         "<ide_opened_file>The user opened the file /Users/dain/workspace/danieldemmel.me-next/public/tokenizer.html "
         "in the IDE."},
        {"-experiments-ideas/03eb5929-52b3-4b13-ada3-b93ae35806b8.jsonl", "Ok, so there's isn't much to see here"},
        // The slash command is noise and the helpers' prompts are not the person's.
        {"sample-project/fe5e1c67-53e7-4862-81ae-d0e013e3270b.jsonl",
         "Thanks! Please update CLAUDE.md for current changes"},
        {"-Users-dain-workspace-claude-code-log-sample/4e27c414-a885-46a0-b5c8-d58e1417377d.jsonl", std::nullopt},
    };
    for (const auto& n : named) {
        RawHead head = SessionIndex::scanHead(projects / n.file);
        if (!n.startsWith) {
            EXPECT_EQ(head.firstPrompt, std::nullopt) << n.file;
            continue;
        }
        ASSERT_TRUE(head.firstPrompt) << n.file;
        EXPECT_EQ(head.firstPrompt->rfind(*n.startsWith, 0), 0u) << n.file << ": " << *head.firstPrompt;
    }

    std::size_t sessions = 0;
    for (const auto& file : ClaudeCodeImporter::listSessionFiles(projects)) {
        ++sessions;
        RawHead head = SessionIndex::scanHead(file.url);
        std::optional<std::string> parsedFirst;
        if (auto conversation = ClaudeCodeImporter::parse(file.url, std::nullopt)) {
            for (const auto& message : conversation->messages) {
                if (Noise::isRealPrompt(message)) {
                    parsedFirst = Noise::promptText(message);
                    break;
                }
            }
        }
        std::optional<std::string> headFirst;
        if (head.firstPrompt) headFirst = ClaudeCodeText::clean(*head.firstPrompt);
        if (headFirst) headFirst = std::string(text::trimWhitespaceAndNewlines(*headFirst));
        EXPECT_EQ(headFirst, parsedFirst) << file.url;
    }
    EXPECT_GE(sessions, 8u);
}

}  // namespace
}  // namespace brinquell
