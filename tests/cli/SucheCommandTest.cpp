// The search command run as a process over a fixture home.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "SearchScene.h"
#include "TestSupport.h"
#include "foundation/Text.h"

using namespace brinquell;
using namespace brinquell::test;

namespace {

// gtest builds a new object of this class for each test, so each test searches a fixture home of
// its own. The expected texts are assembled from the ids in scene, and the counts depend on what
// populateSearch puts there: a further message with "Straße" in it would shift the totals in most
// tests below.
class SucheCommandTest : public ::testing::Test {
protected:
    void SetUp() override { scene = populateSearch(home); }

    // Each element of args stays one argument of the process, so a phrase with blanks needs no
    // shell quoting. The entries of extraEnv come after those of the fixture home.
    ProcessResult suche(std::vector<std::string> args, std::vector<std::string> extraEnv = {}) {
        std::vector<std::string> argv = {brinquellExe().string(), "--cli", "suche"};
        argv.insert(argv.end(), args.begin(), args.end());
        auto env = home.env();
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        return runProcess(argv, env);
    }

    // Empty pieces are kept, so the line break at the end of the output adds a last "" to the
    // result; the size checks below count it.
    static std::vector<std::string> lines(const std::string& out) {
        std::vector<std::string> result;
        for (auto l : text::split(out, '\n')) result.emplace_back(l);
        return result;
    }

    // Without a line break find gives npos and the whole text comes back; empty output gives an
    // empty heading.
    static std::string heading(const std::string& out) { return out.substr(0, out.find('\n')); }

    // The heading of a search for "strasse" with more arguments, after "# Suche „strasse“: ".
    std::string strasse(const std::vector<std::string>& more, const std::vector<std::string>& env = {}) {
        std::vector<std::string> args = {"strasse"};
        args.insert(args.end(), more.begin(), more.end());
        auto r = suche(args, env);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and do not
        // compile in a function that returns a string.
        EXPECT_EQ(r.status, 0) << r.err;
        std::string h = heading(r.out);
        const std::string prefix = "# Suche „strasse“: ";
        // If the prefix is missing, the whole heading is returned, so the caller's comparison
        // fails and shows what was really printed.
        return text::startsWith(h, prefix) ? h.substr(prefix.size()) : h;
    }

    // Must stay declared before home: members are initialised in this order and home takes its
    // path from dir. Destruction runs the other way round.
    TempDir dir;
    FixtureHome home{dir.path()};
    SearchScene scene;
};

// Compared exactly with the error output, so the three numbers have to follow the sessions that
// populateSearch creates.
const char* kNote = "Durchsuche 13 Verläufe (3 nur im Archiv, 9 frisch einzulesen) …\n";

}  // namespace

// Without --alle-treffer a session appears once, with its newest hit. The 6 hits are 1 in "Zweite
// Suche", 4 in the "Bericht" session and 1 in the undated one.
TEST_F(SucheCommandTest, NewestHitPerSessionWithCounts) {
    auto r = suche({"strasse"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, kNote);
    // "Straße", "STRASSE" and "Straße" again: the folded prefilter lets every spelling through.
    auto l = lines(r.out);
    // Heading, blank line, two lines for each of the 3 sessions and the empty piece after the last
    // line break: 1 + 1 + 6 + 1 = 9.
    ASSERT_EQ(l.size(), 9u) << r.out;
    EXPECT_EQ(l[0], "# Suche „strasse“: 6 Treffer in 3 Sessions");
    EXPECT_EQ(l[1], "");
    // The list prints local time: the JSON test below gives this same hit as 09:00Z. A session
    // with an app record is named by its app id, the others by "cli:" and their CLI id. A count
    // follows only where a session has more than one hit.
    EXPECT_EQ(l[2], "- 13.01.2026 10:00 · **Zweite Suche** · `" + scene.other + "` · Nutzer");
    EXPECT_EQ(l[3], "  > Die Straße nach Gamma");
    EXPECT_EQ(l[4], "- 12.01.2026 09:00 · **Wie kommt man über die Straße?** · `cli:" + scene.many +
                        "` · Routine „Bericht“ · 4 Treffer");
    EXPECT_EQ(l[5], "  > Straße im Bericht");
    // A hit without a date shows a dash in its place and sorts behind the dated ones.
    EXPECT_TRUE(text::startsWith(l[6], "- – · **")) << l[6];
    EXPECT_TRUE(text::endsWith(l[6], "` · Nutzer")) << l[6];
    EXPECT_NE(l[6].find("`cli:" + scene.undated + "`"), std::string::npos);
    EXPECT_EQ(l[7], "  > Eine Straße ohne Datum");
    EXPECT_EQ(l[8], "");
}

TEST_F(SucheCommandTest, EveryHitAndFolding) {
    // "uber" finds "über" and "ÜBER"; every hit is shown and none carries a count.
    auto r = suche({"uber", "--alle-treffer"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto l = lines(r.out);
    EXPECT_EQ(l[0], "# Suche „uber“: 3 Treffer in 1 Sessions");
    ASSERT_EQ(l.size(), 9u) << r.out;
    EXPECT_EQ(l[2], "- 11.01.2026 13:00 · **Wie kommt man über die Straße?** · `cli:" + scene.many + "` · Claude");
    EXPECT_EQ(l[3], "  > Noch einmal über die Straße.");
    // The heading ends in "Sessions", so " Treffer" right before a line break could only be the
    // count at the end of a hit's line.
    EXPECT_EQ(r.out.find(" Treffer\n"), std::string::npos);

    auto j = nlohmann::json::parse(suche({"uber", "--alle-treffer", "--json"}).out);
    ASSERT_EQ(j["gezeigt"].size(), 3u);
    // The key is absent here, not 1: with every hit listed there is no count per session.
    for (const auto& hit : j["gezeigt"]) EXPECT_FALSE(hit.contains("trefferInSession"));
}

TEST_F(SucheCommandTest, MaxCutsTheListButCountsEverything) {
    struct Case {
        std::vector<std::string> args;
        std::size_t shown;
        std::string suffix;
    };
    // The suffix appears only when the cut drops something: 2 of 3 sessions has it, 3 of 3 does
    // not. Zero, a negative number, a word and a missing value all list the three sessions, as a
    // search without --max does.
    const Case cases[] = {
        {{"--max", "1"}, 1, " (die neuesten 1)"},
        {{"--max", "2"}, 2, " (die neuesten 2)"},
        {{"--max", "3"}, 3, ""},
        {{"--max", "0"}, 3, ""},
        {{"--max", "-3"}, 3, ""},
        {{"--max", "zehn"}, 3, ""},
        {{"--max"}, 3, ""},
        {{}, 3, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"strasse"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = suche(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(heading(r.out), "# Suche „strasse“: 6 Treffer in 3 Sessions" + c.suffix) << c.args.size();
        // Heading, blank line and the last empty piece make 3, each hit adds its line and its
        // snippet: one hit gives 5, three give 9.
        EXPECT_EQ(lines(r.out).size(), 3 + 2 * c.shown) << r.out;
    }
}

TEST_F(SucheCommandTest, JsonCountsAllHitsWhileShowingTheCut) {
    auto r = suche({"strasse", "--json", "--max", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["anfrage"], "strasse");
    // The totals are taken before the cut; --max 2 shortens only "gezeigt".
    EXPECT_EQ(j["treffer"], 6);
    EXPECT_EQ(j["sessions"], 3);
    ASSERT_EQ(j["gezeigt"].size(), 2u);
    const auto& first = j["gezeigt"][0];
    EXPECT_EQ(first["session"], scene.other);
    EXPECT_EQ(first["cli"], scene.otherCli);
    EXPECT_EQ(first["titel"], "Zweite Suche");
    EXPECT_EQ(first["projekt"], scene.beta);
    EXPECT_EQ(first["datum"], "2026-01-13T09:00:00Z");
    EXPECT_EQ(first["rolle"], "Nutzer");
    EXPECT_EQ(first["auszug"], "Die Straße nach Gamma");
    EXPECT_EQ(first["archiviert"], false);
    // The JSON states a count of 1, which the Markdown list leaves out.
    EXPECT_EQ(first["trefferInSession"], 1);
    const auto& second = j["gezeigt"][1];
    EXPECT_FALSE(second.contains("session"));   // no app record lists it
    EXPECT_EQ(second["trefferInSession"], 4);
    // Checked on the raw output, because the JSON parser accepts the text with or without a final
    // line break.
    EXPECT_EQ(r.out.back(), '\n');
}

TEST_F(SucheCommandTest, CallingSessionIsLeftOutUnlessAskedFor) {
    struct Case {
        std::vector<std::string> env;
        std::vector<std::string> args;
        std::string heading;
    };
    // With 1, 4 and 1 hits in the three sessions, leaving out scene.many gives 6 - 4 = 2 and
    // leaving out scene.other gives 6 - 1 = 5. Either variable can name the caller, and
    // --mit-eigener brings it back. The heading uses the same words when it was --ohne that
    // dropped a session.
    const Case cases[] = {
        {{"CLAUDE_CODE_SESSION_ID=" + scene.many}, {}, "2 Treffer in 2 Sessions, ohne die aufrufende Session"},
        {{"CLAUDE_CODE_HOST_SESSION_ID=cli:" + scene.many}, {}, "2 Treffer in 2 Sessions, ohne die aufrufende Session"},
        {{"CLAUDE_CODE_HOST_SESSION_ID=" + scene.other}, {}, "5 Treffer in 2 Sessions, ohne die aufrufende Session"},
        {{"CLAUDE_CODE_SESSION_ID=" + scene.many}, {"--mit-eigener"}, "6 Treffer in 3 Sessions"},
        // An app session the index does not know leaves nothing out.
        {{"CLAUDE_CODE_HOST_SESSION_ID=local_00000000-aaaa"}, {}, "6 Treffer in 3 Sessions"},
        // "--ohne" leaves out one more session, with or without the calling one.
        {{}, {"--ohne", "d2000000"}, "5 Treffer in 2 Sessions, ohne die aufrufende Session"},
        {{}, {"--ohne", "cli:d3000000", "--mit-eigener"}, "5 Treffer in 2 Sessions, ohne die aufrufende Session"},
    };
    for (const auto& c : cases) EXPECT_EQ(strasse(c.args, c.env), c.heading) << (c.env.empty() ? "" : c.env[0]);
    // An unknown id given with --ohne ends the search with an error and no output, whereas an
    // unknown id from the environment is passed over.
    auto r = suche({"strasse", "--ohne", "zzzz9999"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Fehler: Keine Session zu „zzzz9999“ gefunden"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST_F(SucheCommandTest, ProjectAndSinceFilters) {
    struct Case {
        std::vector<std::string> args;
        std::string heading;
    };
    // --seit judges each hit, not the session: from 12 January on, only one of the four hits in
    // scene.many remains, so 1 + 1 + 1 = 3 hits in 3 sessions. Month and day may lack their
    // leading zero. Both filters together must hold: "alpha" then removes scene.other and leaves
    // 2.
    const Case cases[] = {
        {{"--projekt", "gamma"}, "1 Treffer in 1 Sessions"},          // the app session's working folder
        {{"--projekt", "NUTZER-ALPHA"}, "5 Treffer in 2 Sessions"},   // the project folder, any case
        {{"--projekt", "nirgends"}, "0 Treffer in 0 Sessions"},
        {{"--projekt"}, "6 Treffer in 3 Sessions"},                   // empty: every session
        {{"--seit", "2026-01-13"}, "2 Treffer in 2 Sessions"},        // local midnight; undated stays
        {{"--seit", "2026-1-12"}, "3 Treffer in 3 Sessions"},
        {{"--seit", "2026-01-12", "--projekt", "alpha"}, "2 Treffer in 2 Sessions"},
    };
    for (const auto& c : cases) EXPECT_EQ(strasse(c.args), c.heading) << c.args[0] << " " << c.args.back();
}

TEST_F(SucheCommandTest, ArchivedSessionsAreMarked) {
    auto r = suche({"Archiv", "--alle-treffer"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto l = lines(r.out);
    EXPECT_EQ(l[0], "# Suche „Archiv“: 2 Treffer in 1 Sessions");
    // Heading, blank line, two hits of two lines each and the last empty piece make 7.
    ASSERT_EQ(l.size(), 7u) << r.out;
    EXPECT_NE(l[2].find("`cli:" + scene.archivedCli + "` · archiviert · Claude"), std::string::npos) << l[2];
    EXPECT_NE(l[4].find("`cli:" + scene.archivedCli + "` · archiviert · Nutzer"), std::string::npos) << l[4];
    // The app's own archive flag marks a session too.
    auto app = suche({"Aufräumen"});
    EXPECT_NE(app.out.find("`" + scene.archivedApp + "` · archiviert · Nutzer"), std::string::npos) << app.out;
    // The counterpart: a search that meets no archived session must not print the mark at all.
    auto live = suche({"Gamma"});
    EXPECT_EQ(live.out.find("archiviert"), std::string::npos) << live.out;
}

// The entry found with --alles holds "Straße" as well, so the total of 6 in the other tests rests
// on its being left out by default.
TEST_F(SucheCommandTest, NoiseOnlyWithAlles) {
    auto r = suche({"Weckruf"});
    ASSERT_EQ(r.status, 0) << r.err;
    // No hits is still a success: status 0, the heading and a blank line.
    EXPECT_EQ(r.out, "# Suche „Weckruf“: 0 Treffer in 0 Sessions\n\n");
    r = suche({"Weckruf", "--alles"});
    EXPECT_EQ(heading(r.out), "# Suche „Weckruf“: 1 Treffer in 1 Sessions");
    EXPECT_NE(r.out.find("  > Weckruf: Straße prüfen\n"), std::string::npos) << r.out;
}

TEST_F(SucheCommandTest, QueryEchoAndPhrases) {
    // A phrase must occur as it stands; the heading repeats the joined arguments, quotes included.
    auto r = suche({"\"über die Straße\"", "kommt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(heading(r.out), "# Suche „\"über die Straße\" kommt“: 1 Treffer in 1 Sessions");
    // The same words in another order are no match for the phrase.
    r = suche({"\"die Straße über\""});
    EXPECT_EQ(heading(r.out), "# Suche „\"die Straße über\"“: 0 Treffer in 0 Sessions");
}

TEST_F(SucheCommandTest, ErrorsComeBeforeTheIndexIsBuilt) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Empty quotes, straight or German, count as no search term at all. 2026-02-30 has the right
    // shape but is no calendar day, and a character after the date is refused too.
    const Case cases[] = {
        {{}, "Suchbegriff fehlt.\n\n"},
        {{"\"\"", "„“"}, "Suchbegriff fehlt.\n\n"},
        {{"strasse", "--seit", "2026-02-30"}, "--seit erwartet JJJJ-MM-TT, nicht „2026-02-30“.\n"},
        {{"strasse", "--seit", "13.01.2026"}, "--seit erwartet JJJJ-MM-TT, nicht „13.01.2026“.\n"},
        {{"strasse", "--seit", "2026-01-13x"}, "--seit erwartet JJJJ-MM-TT, nicht „2026-01-13x“.\n"},
    };
    for (const auto& c : cases) {
        auto r = suche(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        // No progress note: nothing was searched.
        EXPECT_TRUE(text::startsWith(r.err, "Fehler: " + c.message)) << r.err;
        EXPECT_EQ(r.err.find("Durchsuche"), std::string::npos);
    }
    // The missing term also brings the usage text, which is why that message ends in a blank line
    // and the loop compares only the beginning.
    auto usage = suche({});
    EXPECT_NE(usage.err.find("Brinquell --cli <befehl> [argumente] [--json]\n"), std::string::npos);
}
