// The session index over a generated home: records, live files, the archive, resolving ids,
// transcript states, loading and merging.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>

#include "FixtureHome.h"
#include "TestSupport.h"
#include "archive/CodeArchive.h"
#include "archive/RawArchive.h"
#include "model/ClaudeCodeImporter.h"
#include "sessions/CLIError.h"
#include "sessions/SessionIndex.h"
#include "sessions/SessionSearch.h"

namespace brinquell {
namespace {

namespace fs = std::filesystem;
using test::appKey;
using test::cliId;
using test::FixtureHome;
using test::SessionLines;

struct SessionIndexTest : ::testing::Test {
    test::TempDir tmp;
    FixtureHome home{tmp.path()};

    std::string resolveError(SessionIndex& index, const std::string& input) {
        try {
            return "resolved to " + index.resolve(input);
        } catch (const CLIError& e) {
            return e.errorDescription();
        }
    }
};

TEST_F(SessionIndexTest, BuildsFromRecordsLiveFilesAndArchive) {
    auto s = test::populateStandard(home);
    SessionIndex index(home.paths());

    EXPECT_EQ(index.sessions.size(), 4u);
    const AppSession& main = index.sessions.at(s.main);
    EXPECT_EQ(main.cliIds, (std::vector<std::string>{s.mainOld, s.mainMid, s.mainNew}));
    EXPECT_EQ(main.title, "Projekt Alpha");
    EXPECT_EQ(main.cwd, "/home/nutzer/alpha");
    EXPECT_EQ(main.created, Date::fromUnix(1767225600));
    EXPECT_EQ(main.lastActivity, Date::fromUnix(1767225600 + 2 * 86400));
    EXPECT_EQ(index.sessions.at(s.fork).forkedFrom, s.main);
    EXPECT_EQ(index.sessions.at(s.spawned).spawnedFrom, s.main);
    EXPECT_TRUE(index.sessions.at(s.archivedApp).isArchived);
    EXPECT_FALSE(main.isArchived);

    EXPECT_EQ(index.byCli.at(s.mainOld), s.main);
    EXPECT_EQ(index.byCli.at(s.archivedAppCli), s.archivedApp);
    EXPECT_EQ(index.byPrefix.at("1a2b3c4d"), std::vector<std::string>{s.main});
    EXPECT_EQ(index.byPrefix.at("1a2b3c4e"), std::vector<std::string>{s.fork});

    std::set<std::string> liveIds;
    for (const auto& [cli, file] : index.live) liveIds.insert(cli);
    EXPECT_EQ(liveIds, (std::set<std::string>{s.mainMid, s.mainNew, s.forkCli, s.spawnedCli, s.loose, s.twin,
                                              s.cached}));
    // One file name in two projects: the larger file counts.
    EXPECT_EQ(index.live.at(s.twin).url, home.projects() / s.beta / (s.twin + ".jsonl"));

    EXPECT_EQ(index.archivedCli, (std::set<std::string>{s.mainOld, s.archivedAppCli, s.archivedCli}));
    EXPECT_EQ(index.cacheDir, home.cacheDir());

    EXPECT_EQ(index.key(s.mainNew), s.main);
    EXPECT_EQ(index.key(s.loose), "cli:" + s.loose);
    EXPECT_EQ(index.cliIds("cli:" + s.loose), std::vector<std::string>{s.loose});
    EXPECT_TRUE(index.cliIds("local_unbekannt").empty());
}

TEST_F(SessionIndexTest, ResolvesIdsWithExactMessages) {
    auto s = test::populateStandard(home);
    // A record whose CLI id has neither a live file nor an archived copy.
    std::string orphanCli = cliId("e1000000", 20);
    std::string orphan = appKey("77aa88bb", 21);
    home.addRecord(test::AppRecord(orphan).cli(orphanCli).titled("Verwaist"));
    // An app key and several CLI ids that share the prefix "b100": the app key wins.
    std::string bKey = appKey("b100aaaa", 22);
    home.addRecord(test::AppRecord(bKey).titled("B"));
    home.addLive(s.alpha, cliId("b100bbbb", 23), SessionLines().user("x"));
    SessionIndex index(home.paths());

    struct Case {
        std::string input, expected;
    };
    const std::string notFound = "“ gefunden (weder in der Claude-App noch unter ~/.claude/projects oder im Archiv).";
    const Case cases[] = {
        {"abc", "ID „abc“ ist zu kurz (mindestens 4 Zeichen)."},
        {"…ab.", "ID „…ab.“ ist zu kurz (mindestens 4 Zeichen)."},
        {"cli:local_abc", "ID „cli:local_abc“ ist zu kurz (mindestens 4 Zeichen)."},
        {"  LOCAL_1A2B3C4D…", "resolved to " + s.main},
        {"cli:local_1a2b3c4d.", "resolved to " + s.main},
        {s.main, "resolved to " + s.main},
        {"1a2b3c4",
         "„1a2b3c4“ ist nicht eindeutig:\n  " + s.main + "  Projekt Alpha\n  " + s.fork + "  Projekt Alpha (alt)"},
        {"a300", "resolved to " + s.main},                   // a CLI id of the app session
        {"b100", "resolved to " + bKey},                     // app keys before CLI ids
        {"b200", "resolved to " + s.spawned},
        {"e100", "resolved to " + orphan},
        {"c400", "resolved to cli:" + s.archivedCli},        // only in the archive
        {"C1000000\n", "resolved to cli:" + s.loose},
        {"cli:" + s.cached, "resolved to cli:" + s.cached},
        {"c?00", "Keine Session zu „c?00" + notFound},
        {"ffff", "Keine Session zu „ffff" + notFound},
    };
    for (const auto& c : cases) EXPECT_EQ(resolveError(index, c.input), c.expected) << c.input;
}

TEST_F(SessionIndexTest, AmbiguityListsTenLinesAndCountsTheRest) {
    std::vector<std::string> ids;
    for (int i = 0; i < 12; ++i) {
        ids.push_back(cliId("dd00000" + std::to_string(i % 10), i));
        home.addLive("p", ids.back(), SessionLines().user("x"));
    }
    // One of them belongs to an app session: its line shows that session's title.
    home.addRecord(test::AppRecord(appKey("99990000", 1)).cli(ids[0]).titled("Mit Titel"));
    std::sort(ids.begin(), ids.end());
    SessionIndex index(home.paths());

    std::string expected = "„dd00“ ist nicht eindeutig:\n";
    for (int i = 0; i < 10; ++i) {
        expected += "  " + ids[i] + "  " + (ids[i] == cliId("dd000000", 0) ? "Mit Titel" : "");
        if (i < 9) expected += "\n";
    }
    EXPECT_EQ(resolveError(index, "dd00"), expected + "\n  … und 2 weitere");

    // Exactly ten matches have no tail.
    test::TempDir other;
    FixtureHome ten(other.path());
    std::vector<std::string> tenIds;
    for (int i = 0; i < 10; ++i) {
        tenIds.push_back(cliId("ee0000" + std::to_string(10 + i), i));
        ten.addLive("p", tenIds.back(), SessionLines().user("x"));
    }
    SessionIndex tenIndex(ten.paths());
    std::string tenExpected = "„ee00“ ist nicht eindeutig:";
    for (const auto& id : tenIds) tenExpected += "\n  " + id + "  ";
    EXPECT_EQ(resolveError(tenIndex, "ee00"), tenExpected);
}

TEST_F(SessionIndexTest, ReadsRecordsLeniently) {
    auto root = home.appSessionsRoot();
    // Types that do not fit count as absent.
    test::writeFile(root / "a" / "b" / "local_one.json",
                    R"({"sessionId":"local_one","createdAt":"1700000000000","priorCliSessionIds":["a","b"],)"
                    R"("cliSessionId":"b","title":7,"isArchived":"ja","spawnedFrom":"local_x"})");
    test::writeFile(root / "a" / "b" / "local_two.json",
                    R"({"sessionId":"local_two","priorCliSessionIds":["a","b"],"cliSessionId":"c",)"
                    R"("lastActivityAt":1700000000500})");
    test::writeFile(root / "a" / "b" / "local_three.json",
                    R"({"sessionId":"local_three","priorCliSessionIds":["a",1],"cliSessionId":"n\u0000ul"})");
    // Skipped: no string id, not an object, not JSON, wrong name, wrong depth.
    test::writeFile(root / "a" / "b" / "local_noid.json", R"({"sessionId":5})");
    test::writeFile(root / "a" / "b" / "local_array.json", R"([{"sessionId":"local_arr"}])");
    test::writeFile(root / "a" / "b" / "local_broken.json", R"({"sessionId":"local_br)");
    test::writeFile(root / "a" / "b" / "other.json", R"({"sessionId":"local_other"})");
    test::writeFile(root / "a" / "b" / "local_text.txt", R"({"sessionId":"local_txt"})");
    test::writeFile(root / "a" / "local_shallow.json", R"({"sessionId":"local_shallow"})");
    test::writeFile(root / "a" / "b" / "c" / "local_deep.json", R"({"sessionId":"local_deep"})");
    // Hidden folders are listed like any other.
    test::writeFile(root / ".versteckt" / ".auch" / "local_hidden.json", R"({"sessionId":"local_hidden"})");
    // A FIFO where a record, the manifest and a cache file belong must not hang the index.
    ASSERT_EQ(::mkfifo((root / "a" / "b" / "local_fifo.json").c_str(), 0600), 0);
    fs::create_directories(home.cacheDir());
    ASSERT_EQ(::mkfifo(CodeArchive::manifestPath(home.cacheDir()).c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((home.cacheDir() / "code_fifo.json").c_str(), 0600), 0);
    fs::create_directories(home.projects() / "p");
    ASSERT_EQ(::mkfifo((home.projects() / "p" / "fifo.jsonl").c_str(), 0600), 0);

    SessionIndex index(home.paths());
    std::set<std::string> keys;
    for (const auto& [key, session] : index.sessions) keys.insert(key);
    EXPECT_EQ(keys, (std::set<std::string>{"local_one", "local_two", "local_three", "local_hidden"}));

    const auto& one = index.sessions.at("local_one");
    EXPECT_EQ(one.cliIds, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(one.created, std::nullopt);
    EXPECT_EQ(one.title, "");
    EXPECT_FALSE(one.isArchived);
    EXPECT_EQ(one.spawnedFrom, std::nullopt);
    const auto& two = index.sessions.at("local_two");
    EXPECT_EQ(two.cliIds, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(two.lastActivity, Date::fromUnix(1700000000.5));
    // A list with a non-string is no list; an id holding a NUL character names no file.
    EXPECT_TRUE(index.sessions.at("local_three").cliIds.empty());

    EXPECT_TRUE(index.manifest.empty());
    EXPECT_TRUE(index.live.empty());
    EXPECT_EQ(index.head("fifo"), std::nullopt);
    EXPECT_EQ(SessionIndex::scanHead(home.projects() / "p" / "fifo.jsonl"), RawHead{});
    EXPECT_EQ(index.state("fifo").kind, SessionIndex::TranscriptState::Kind::missing);
    EXPECT_EQ(index.conversation("fifo"), nullptr);
}

TEST_F(SessionIndexTest, ArchiveStatesAndManifestRules) {
    auto s = test::populateStandard(home);
    // An entry whose conversation id is not a session's, and one whose file is still live.
    CodeArchive::Manifest manifest =
        *CodeArchive::decodeManifest(test::readFile(CodeArchive::manifestPath(home.cacheDir())));
    manifest["/weg/chat.jsonl"] = CodeArchive::Entry{"/weg/chat.jsonl", Date{1}, 1, "ai:abcd", 3};
    ASSERT_TRUE(manifest.count((home.projects() / s.beta / (s.cached + ".jsonl")).string()));
    test::writeFile(CodeArchive::manifestPath(home.cacheDir()), CodeArchive::encodeManifest(manifest));

    SessionIndex index(home.paths());
    using Kind = SessionIndex::TranscriptState::Kind;
    auto live = index.state(s.mainNew);
    EXPECT_EQ(live.kind, Kind::live);
    EXPECT_EQ(live.url, home.projects() / s.alpha / (s.mainNew + ".jsonl"));
    EXPECT_EQ(live.size, static_cast<std::int64_t>(fs::file_size(live.url)));
    EXPECT_EQ(index.state(s.archivedCli).kind, Kind::archive);
    EXPECT_EQ(index.state(s.cached).kind, Kind::live);
    EXPECT_EQ(index.state("abcd").kind, Kind::missing);
    EXPECT_FALSE(index.archivedCli.count(s.cached));
    EXPECT_FALSE(index.archivedCli.count("abcd"));

    // Without a manifest the cache file alone still tells that the archive holds a session.
    fs::remove(CodeArchive::manifestPath(home.cacheDir()));
    SessionIndex bare(home.paths());
    EXPECT_TRUE(bare.archivedCli.empty());
    EXPECT_EQ(bare.state(s.archivedCli).kind, Kind::archive);
}

// A cache file or manifest entry that holds or names another session is not that session's:
// the index shows no session's text under another's id, follows no link in the archive, and
// finds each text under its own session alone.
TEST_F(SessionIndexTest, ArchiveFilesOfAnotherSessionAreNotTakenForItsOwn) {
    auto s = test::populateStandard(home);
    const fs::path own = home.cacheDir() / CodeArchive::cacheFileName("code:" + s.archivedCli);
    const fs::path other = home.cacheDir() / CodeArchive::cacheFileName("code:" + s.mainOld);
    const std::string kept = test::readFile(own);
    auto sessionsWith = [](SessionIndex& index, const std::string& words) {
        SessionSearch::SearchRequest request;
        request.raw = words;
        std::set<std::string> clis;
        for (const auto& hit : SessionSearch::searchHits(index, request, {})) clis.insert(hit.cli);
        return clis;
    };
    struct Case {
        const char* name;
        std::function<void()> damage;
    };
    const std::vector<Case> cases = {
        {"another session's cache copied over it", [&] { fs::copy_file(other, own); }},
        {"a link to another session's cache", [&] { fs::create_symlink(other, own); }},
        {"a link to its own content outside", [&] {
             test::writeFile(tmp / "outside.json", kept);
             fs::create_symlink(tmp / "outside.json", own);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(own);
        c.damage();
        SessionIndex index(home.paths());
        EXPECT_EQ(index.conversation(s.archivedCli), nullptr);
        EXPECT_FALSE(index.headPrompt("cli:" + s.archivedCli));
        EXPECT_FALSE(index.firstPrompt("cli:" + s.archivedCli));
        auto mainOld = index.conversation(s.mainOld);
        ASSERT_NE(mainOld, nullptr);
        EXPECT_EQ(mainOld->messages.front().text(), "Baue den Index");
        EXPECT_EQ(sessionsWith(index, "Baue den Index"), std::set<std::string>{s.mainOld});
    }
    fs::remove(own);
    test::writeFile(own, kept);

    // A session's entry that names another session, whether its file is there or only its
    // cache: it is taken for what its path says, so its own text is found under its own id.
    const fs::path manifestFile = CodeArchive::manifestPath(home.cacheDir());
    const std::string manifestText = test::readFile(manifestFile);
    struct Entry {
        const char* name;
        fs::path file;
        std::string cli, words;
    };
    const Entry entries[] = {
        {"live", home.projects() / s.beta / (s.cached + ".jsonl"), s.cached, "Aus dem Cache"},
        {"only in the archive", home.projects() / s.alpha / (s.mainOld + ".jsonl"), s.mainOld, "Baue den Index"},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        auto manifest = *CodeArchive::decodeManifest(manifestText);
        ASSERT_TRUE(manifest.count(e.file.string()));
        manifest[e.file.string()].conversationId = "code:" + s.archivedCli;
        test::writeFile(manifestFile, CodeArchive::encodeManifest(manifest));
        SessionIndex index(home.paths());
        EXPECT_EQ(index.resolve(e.cli.substr(0, 8)), index.key(e.cli));
        auto own = index.conversation(e.cli);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->messages.front().text(), e.words);
        EXPECT_EQ(sessionsWith(index, "Nur noch im Archiv"), std::set<std::string>{s.archivedCli});
        EXPECT_EQ(sessionsWith(index, e.words), std::set<std::string>{e.cli});
    }
}

// A cache file that cannot serve is passed over, never its session: an archived session is read
// from its raw copy, a live one from its file, and the index says for each file what it read in
// its place. Only when nothing of a session can be read does it name the session.
TEST_F(SessionIndexTest, ACacheThatCannotServeGivesWayToTheRawCopyOrTheLiveFile) {
    using Passed = SessionIndex::PassedOver;
    const std::string gone = cliId("e5f6a7b8"), live = cliId("a1b2c3d4"), other = cliId("c0ffee00");
    // Lines that name no session: a raw copy whose lines name another session is not taken.
    auto lines = [](const std::string& prompt) {
        return test::sessionUserLine("u", prompt) + test::sessionAssistantLine("a", "Ja");
    };
    const fs::path goneFile = home.addLiveBytes("-p", gone, lines("Zaunkoenigruf am Zaun"));
    const fs::path liveFile = home.addLiveBytes("-p", live, lines("Kolibriflug im Garten"));
    home.addLiveBytes("-p", other, lines("Meisenknoedel"));
    for (const auto& cli : {gone, live, other}) home.cacheLive("-p", cli);
    RawArchive::sync(ClaudeCodeImporter::listSessionFiles(home.projects()), home.cacheDir() / "raw", {});
    fs::remove(goneFile);
    const fs::path rawCopy = home.cacheDir() / "raw" / RawArchive::copyName(goneFile);
    auto cacheOf = [&](const std::string& cli) { return home.cacheDir() / CodeArchive::cacheFileName("code:" + cli); };
    const fs::path otherCache = cacheOf(other);
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
        Passed::Why why;
    };
    const std::vector<Case> cases = {
        {"garbage", [](const fs::path& f) { test::writeFile(f, std::string(400, '\x7f')); }, Passed::Why::undecodable},
        {"fifo",
         [](const fs::path& f) {
             fs::remove(f);
             ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
         },
         Passed::Why::notAFile},
        {"far too large", [](const fs::path& f) { fs::resize_file(f, std::uintmax_t{100} << 20); },
         Passed::Why::tooLarge},
        {"another session's",
         [&](const fs::path& f) { fs::copy_file(otherCache, f, fs::copy_options::overwrite_existing); },
         Passed::Why::otherSession},
        {"missing", [](const fs::path& f) { fs::remove(f); }, Passed::Why::missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string goneKept = test::readFile(cacheOf(gone)), liveKept = test::readFile(cacheOf(live));
        c.damage(cacheOf(gone));
        c.damage(cacheOf(live));
        {
            SessionIndex index(home.paths());
            auto archived = index.conversation(gone);
            ASSERT_NE(archived, nullptr);
            EXPECT_TRUE(archived->isArchived);
            EXPECT_EQ(archived->messages.front().text(), "Zaunkoenigruf am Zaun");
            auto current = index.conversation(live);
            ASSERT_NE(current, nullptr);
            EXPECT_EQ(current->messages.front().text(), "Kolibriflug im Garten");
            // In the order of the files' names, whichever was met first.
            EXPECT_EQ(index.passedOver(), (std::vector<Passed>{
                                              {cacheOf(live), c.why, Passed::Instead::liveFile, liveFile, ""},
                                              {cacheOf(gone), c.why, Passed::Instead::rawCopy, rawCopy, ""},
                                          }));
        }
        // Without the raw copy nothing of the archived session is left: it is named.
        fs::rename(rawCopy, tmp / "copy");
        {
            SessionIndex index(home.paths());
            EXPECT_EQ(index.conversation(gone), nullptr);
            EXPECT_EQ(index.passedOver(), (std::vector<Passed>{
                                              {cacheOf(gone), c.why, Passed::Instead::nothing, {}, "cli:" + gone},
                                          }));
        }
        fs::rename(tmp / "copy", rawCopy);
        for (const auto& [cli, kept] : {std::pair{gone, goneKept}, std::pair{live, liveKept}}) {
            fs::remove(cacheOf(cli));
            test::writeFile(cacheOf(cli), kept);
        }
    }
}

TEST_F(SessionIndexTest, LoadsConversationsOnceEachAndRemembersMisses) {
    auto s = test::populateStandard(home);
    SessionIndex index(home.paths());

    // Only in the archive: marked archived.
    auto archived = index.conversation(s.archivedCli);
    ASSERT_NE(archived, nullptr);
    EXPECT_TRUE(archived->isArchived);
    EXPECT_EQ(archived->messages.front().text(), "Nur noch im Archiv");

    // A live file whose cache entry still matches is read from its cache file: a changed title
    // there shows which one was read.
    fs::path cacheFile = home.cacheDir() / CodeArchive::cacheFileName("code:" + s.cached);
    auto stored = decodeConversation(test::readFile(cacheFile));
    ASSERT_TRUE(stored);
    stored->title = "Aus der Zwischenablage";
    test::writeFile(cacheFile, encodeConversation(*stored));
    auto cached = index.conversation(s.cached);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->title, "Aus der Zwischenablage");
    EXPECT_FALSE(cached->isArchived);

    // A live file without a cache entry is parsed.
    auto parsed = index.conversation(s.loose);
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->messages.front().text(), "Lose Session ohne App");

    // Loaded once: later changes on disk are not seen, neither for a hit nor for a miss.
    std::string unknown = cliId("f0f0f0f0", 1);
    EXPECT_EQ(index.conversation(unknown), nullptr);
    Conversation appeared = *stored;
    appeared.id = "code:" + unknown;  // a cache file holds its own session's conversation
    test::writeFile(home.cacheDir() / CodeArchive::cacheFileName("code:" + unknown), encodeConversation(appeared));
    fs::remove(home.projects() / s.alpha / (s.loose + ".jsonl"));
    EXPECT_EQ(index.conversation(unknown), nullptr);
    EXPECT_EQ(index.conversation(s.loose), parsed);
    // A fresh index sees the new cache file.
    SessionIndex fresh(home.paths());
    EXPECT_NE(fresh.conversation(unknown), nullptr);
}

TEST_F(SessionIndexTest, MergesTheMessagesOfAllCliIdsOfASession) {
    auto s = test::populateStandard(home);
    // Two sessions of one app session share a message id: the earlier session's form stays.
    std::string first = cliId("abab0001", 1), second = cliId("abab0002", 2);
    auto line = [](const std::string& uuid, const std::string& ts, const std::string& text) {
        return R"({"uuid":")" + uuid + R"(","type":"user","timestamp":")" + ts +
               R"(","message":{"role":"user","content":")" + text + R"("}})";
    };
    home.addLive("p", first, SessionLines().raw(line("same", "2026-02-01T10:00:00Z", "früh")));
    home.addLive("p", second,
                 SessionLines()
                     .raw(line("same", "2026-02-01T10:00:00Z", "spät"))
                     .raw(line("other", "2026-01-31T10:00:00Z", "noch früher")));
    std::string key = appKey("abab0000", 3);
    home.addRecord(test::AppRecord(key).cli(second).prior({first}));
    SessionIndex index(home.paths());

    auto merged = index.messages(key);
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].text(), "noch früher");
    EXPECT_EQ(merged[1].text(), "früh");

    // The standard main session: archive first, then two live files, in time order.
    auto main = index.messages(s.main);
    std::vector<std::string> texts;
    for (const auto& m : main) texts.push_back(m.text());
    EXPECT_EQ(texts, (std::vector<std::string>{"Baue den Index", "Der Index steht.", "Weiter mit den Köpfen",
                                               "Die Köpfe werden gelesen.", "Jetzt die Suche",
                                               "Suche gebaut.\n\nTests laufen."}));

    EXPECT_TRUE(index.messages("local_unbekannt").empty());
    EXPECT_TRUE(index.messages("cli:" + cliId("f0f0f0f0", 2)).empty());
}

ChatMessage dated(int id, std::optional<double> seconds) {
    ChatMessage m;
    m.id = std::to_string(id);
    if (seconds) m.date = Date{*seconds};
    return m;
}

std::vector<std::string> ids(const std::vector<ChatMessage>& messages) {
    std::vector<std::string> out;
    for (const auto& m : messages) out.push_back(m.id);
    return out;
}

TEST(MessageOrder, SortsDatedMessagesAndKeepsEveryMessageOnce) {
    // Already in order, undated ones in between: nothing moves.
    std::vector<ChatMessage> ordered{dated(1, 10), dated(2, std::nullopt), dated(3, 20), dated(4, 20),
                                     dated(5, std::nullopt), dated(6, 30)};
    auto copy = ordered;
    SessionIndex::orderByDate(copy);
    EXPECT_EQ(ids(copy), ids(ordered));

    // Backwards dates with undated messages between them: the order "goes before" is not a strict
    // weak ordering there. Every message still comes back exactly once, and dated messages that
    // meet in a merge leave it in time order.
    std::mt19937 random(42);
    for (int round = 0; round < 50; ++round) {
        std::vector<ChatMessage> messages;
        int n = 1 + static_cast<int>(random() % 300);
        for (int i = 0; i < n; ++i) {
            bool undated = random() % 3 == 0;
            messages.push_back(dated(i, undated ? std::nullopt : std::optional<double>(1000 - i * 3 + random() % 5)));
        }
        auto sorted = messages;
        SessionIndex::orderByDate(sorted);
        auto before = ids(messages), after = ids(sorted);
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        ASSERT_EQ(after, before) << "round " << round;
    }
    std::vector<ChatMessage> backwards;
    for (int i = 0; i < 20; ++i) backwards.push_back(dated(i, 100 - i));
    SessionIndex::orderByDate(backwards);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(backwards[i].id, std::to_string(19 - i));
}

TEST_F(SessionIndexTest, MergesBackwardsDatedSessionsOnDisk) {
    // A session whose dates run backwards with undated lines between them, split over two files.
    std::string a = cliId("bdbd0001", 1), b = cliId("bdbd0002", 2);
    SessionLines first, second;
    for (int i = 0; i < 40; ++i) {
        std::string ts = i % 4 == 1 ? "" : R"(,"timestamp":")" + Date::fromUnix(1767225600 - 60.0 * i).iso8601() + "\"";
        std::string text = "Nachricht " + std::to_string(i);
        std::string line = R"({"uuid":"m)" + std::to_string(i) + R"(","type":"user")" + ts +
                           R"(,"message":{"role":"user","content":")" + text + R"("}})";
        (i % 2 ? second : first).raw(line);
    }
    home.addLive("p", a, first);
    home.addLive("p", b, second);
    std::string key = appKey("bdbd0000", 3);
    home.addRecord(test::AppRecord(key).cli(b).prior({a}));
    SessionIndex index(home.paths());
    auto merged = index.messages(key);
    std::multiset<std::string> seen;
    for (const auto& m : merged) seen.insert(m.text());
    ASSERT_EQ(merged.size(), 40u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(seen.count("Nachricht " + std::to_string(i)), 1u) << i;
}

}  // namespace
}  // namespace brinquell
