#include <gtest/gtest.h>

#include <mutex>
#include <set>

#include "FakeClaude.h"
#include "SearchScene.h"
#include "TestSupport.h"
#include "archive/CodeArchive.h"
#include "headless/mcp/MCPTools.h"
#include "foundation/Text.h"
#include "sessions/SessionIndex.h"
#include "sessions/SessionSearch.h"

using namespace brinquell;
using namespace brinquell::test;

namespace {

SessionSearch::Hit hit(std::optional<std::string> session, std::string cli) {
    SessionSearch::Hit h;
    h.session = std::move(session);
    h.cli = std::move(cli);
    return h;
}

}  // namespace

TEST(SessionSearchTest, BestPerSessionKeepsTheFirstOfEachWithItsCount) {
    EXPECT_TRUE(SessionSearch::bestPerSession({}).empty());
    auto best = SessionSearch::bestPerSession(
        {hit("local_a", "1"), hit("local_a", "2"), hit(std::nullopt, "x"), hit("local_a", "1")});
    ASSERT_EQ(best.size(), 2u);
    EXPECT_EQ(best[0].cli, "1");
    EXPECT_EQ(best[0].trefferInSession, 3);
    EXPECT_EQ(best[1].sessionKey(), "cli:x");
    EXPECT_EQ(best[1].trefferInSession, 1);
}

TEST(SessionSearchTest, OwnSessionFromTheEnvironment) {
    TempDir dir;
    FixtureHome home(dir.path());
    auto scene = populateStandard(home);
    SessionIndex index(home.paths());
    struct Case {
        std::optional<std::string> host, session;
        std::set<std::string> own;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, {}},
        {"", "", {}},
        {"cli:abc", "abc", {"abc"}},
        {scene.main, std::nullopt, {scene.mainOld, scene.mainMid, scene.mainNew}},
        {"local_unknown", std::nullopt, {}},
        {std::nullopt, "xyz", {"xyz"}},
    };
    for (const auto& c : cases) {
        ScopedEnv env({{"CLAUDE_CODE_HOST_SESSION_ID", c.host}, {"CLAUDE_CODE_SESSION_ID", c.session}});
        EXPECT_EQ(SessionSearch::ownSessionClis(index), c.own) << c.host.value_or("-");
    }
}

TEST(SessionSearchTest, CurrentCacheIsSearchedInPlaceOfTheLiveFile) {
    TempDir dir;
    FixtureHome home(dir.path());
    auto scene = populateSearch(home);
    // A word only the cache holds: found only when the cache is read instead of the file.
    auto cache = home.cacheDir() / CodeArchive::cacheFileName("code:" + scene.cached);
    writeFile(cache, text::replaceAll(readFile(cache), "Zwischengespeichert.", "Zwischengespeichert im Cachewort."));
    SessionIndex index(home.paths());
    std::vector<std::string> notes;
    SessionSearch::SearchRequest request;
    request.raw = "cachewort";
    auto hits = SessionSearch::searchHits(index, request, [&](std::string_view n) { notes.emplace_back(n); });
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].cli, scene.cached);
    EXPECT_EQ(hits[0].rolle, "Claude");
    EXPECT_FALSE(hits[0].archiviert);
    EXPECT_EQ(notes, std::vector<std::string>{"Durchsuche 13 Verläufe (3 nur im Archiv, 9 frisch einzulesen) …"});

    // Excluded CLI ids are not searched, live or archived; the note still counts the archive.
    request.raw = "Archiv";
    request.excluded = {scene.archivedCli, scene.cached};
    notes.clear();
    EXPECT_TRUE(SessionSearch::searchHits(index, request, [&](std::string_view n) { notes.emplace_back(n); }).empty());
    EXPECT_EQ(notes, std::vector<std::string>{"Durchsuche 11 Verläufe (3 nur im Archiv, 9 frisch einzulesen) …"});
}

TEST(SessionSearchTest, AllTermsInOneMessage) {
    TempDir dir;
    FixtureHome home(dir.path());
    populateSearch(home);
    SessionIndex index(home.paths());
    SessionSearch::SearchRequest request;
    request.raw = "Gamma Ja";  // one in the prompt, one in the answer: no message holds both
    EXPECT_TRUE(SessionSearch::searchHits(index, request).empty());
    request.raw = "gamma STRASSE";
    EXPECT_EQ(SessionSearch::searchHits(index, request).size(), 1u);
}

TEST(SessionSearchTest, FoldForSearchEqualsTheOneFoldingFunction) {
    std::vector<std::string> texts = {
        "", "plain ASCII, Upper Case", "Über", "über die STRASSE", "a\u0301b", "cafe\u0301 au lait",
        "Ma\u00DF und \uFB01le", "\U0001F680rocket", "x\xC3", "\xC3" "A", "ＡＢＣ def", "\u0130stanbul", "e\u0301\u0302X",
        "line\r\nbreak \u2014 dash", "한국어 text", "ﬃ ligature ﬀ",
    };
    for (const auto& file : corpusSessionFiles()) {
        std::string bytes = readFile(file);
        for (auto line : text::split(bytes, '\n')) texts.emplace_back(line);
    }
    for (const auto& t : texts) ASSERT_EQ(SessionSearch::foldForSearch(t), text::fold(t)) << t;
}

// Hits of the same date keep one order, whichever worker finished first: the larger session
// first (the order the sessions are searched in), equal sizes by CLI id. A shown list cut to a
// few hits therefore shows the same ones on every run.
TEST(SessionSearchTest, HitsOfTheSameDateComeInOneOrder) {
    TempDir dir;
    FixtureHome home(dir.path());
    const Date same = Date::fromUnix(1767225600 + 3600);
    std::vector<std::pair<std::size_t, std::string>> bySize;  // (size, cli)
    for (int i = 0; i < 40; ++i) {
        SessionLines lines;
        lines.user("Gleichzeitig gefragt", same);
        // Sizes in steps, several sessions of each size.
        for (int k = 0; k < (i * 7) % 5; ++k) lines.assistant(std::string(200, 'x'));
        std::string cli = cliId("0000aa" + std::to_string(10 + i), i);
        home.addLive("-proj", cli, lines);
        bySize.emplace_back(lines.bytes().size(), cli);
    }
    std::stable_sort(bySize.begin(), bySize.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::vector<std::string> expected;
    for (const auto& [size, cli] : bySize) expected.push_back(cli);

    SessionIndex index(home.paths());
    SessionSearch::SearchRequest request;
    request.raw = "gleichzeitig";
    for (int run = 0; run < 5; ++run) {
        std::vector<std::string> order;
        for (const auto& hit : SessionSearch::searchHits(index, request)) order.push_back(hit.cli);
        ASSERT_EQ(order, expected) << "run " << run;
    }
}

// A cache file cut short in place while it is searched (a backup tool restoring over it, say):
// the process lives on, a live session is read from its file instead, and an archived one with
// nothing else to read gives no hits; the others are found as before.
TEST(SessionSearchTest, ACacheCutShortDuringTheSearchIsSkipped) {
    TempDir dir;
    FixtureHome home(dir.path());
    auto scene = populateSearch(home);
    SessionIndex index(home.paths());
    SessionSearch::SearchRequest request;
    request.raw = "Archiv";
    const auto before = SessionSearch::searchHits(index, request);
    std::set<std::string> cut;
    std::mutex lock;
    request.afterCacheOpened = [&](const std::filesystem::path& file) {
        std::error_code ec;
        std::filesystem::resize_file(file, 0, ec);
        std::lock_guard guard(lock);
        cut.insert(file.filename().string());
    };
    const auto after = SessionSearch::searchHits(index, request);
    EXPECT_FALSE(cut.empty());
    std::vector<SessionSearch::Hit> expected;
    for (const auto& hit : before)
        if (!cut.count(CodeArchive::cacheFileName("code:" + hit.cli)) || index.live.count(hit.cli))
            expected.push_back(hit);
    EXPECT_LT(expected.size(), before.size());
    EXPECT_EQ(after, expected);
}

// Characters that a session line writes as "\u" escapes are found as the reader reads them: a
// surrogate pair as its one character, a half without its partner as U+FFFD. For the command and
// for the MCP tool, which both search through here.
TEST(SessionSearchTest, EscapedCharactersAreFoundAsTheReaderReadsThem) {
    struct Case {
        const char* body;   // a JSON string's content, as written in the file
        const char* query;
        bool found;
    };
    const Case cases[] = {
        {"Ein kaja\\ud835\\udc24 im Fluss", "kajak", true},   // "𝐤" folds to "k"
        {"KAJA\\uD835\\uDC24 fahren", "kajak fahren", true},
        {"\\ud835\\udc33ephyr", "zephyr", true},              // the rarest letter only in the pair
        {"caf\\ud835\\udc1e au lait", "cafe", true},
        {"rocket\\ud83d\\ude80launch", "rocket launch", true},
        {"paddel\\ud835 kajak", "paddel kajak", true},         // the reader keeps the line
        {"\\udc24kajak", "kajak", true},
        {"kaja\\ud835\\ud835\\udc24", "kajak", false},         // "kaja", U+FFFD, "𝐤"
    };
    for (const auto& c : cases) {
        TempDir dir;
        FixtureHome home(dir.path());
        const std::string cli = cliId("0000cafe");
        home.addLiveBytes("-proj", cli,
                          R"({"message":{"role":"user","content":")" + std::string(c.body) +
                              R"("},"sessionId":"s","type":"user","uuid":"u-1","timestamp":"2026-01-02T10:00:00Z"})" "\n");
        SessionIndex index(home.paths());
        SessionSearch::SearchRequest request;
        request.raw = c.query;
        const auto hits = SessionSearch::searchHits(index, request);
        EXPECT_EQ(hits.size(), c.found ? 1u : 0u) << c.body;
        const std::string tool = MCPServer::search(index, c.query, 10, std::nullopt, std::nullopt);
        EXPECT_EQ(text::startsWith(tool, "1 hits in 1 sessions"), c.found) << c.body << "\n" << tool;
    }
}
