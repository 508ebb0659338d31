#include "sessions/Chain.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FixtureHome.h"
#include "FakeClaude.h"
#include "TestSupport.h"
#include "sessions/ChainReport.h"
#include "sessions/SessionIndex.h"

namespace fs = std::filesystem;
using namespace brinquell;
using test::AppRecord;
using test::FixtureHome;
using test::SessionLines;

namespace {

// HOME points at a test folder while the object lives.
struct HomeGuard : test::ScopedEnv {
    explicit HomeGuard(const fs::path& home) : ScopedEnv({{"HOME", home.string()}}) {}
};

constexpr double kJan1 = 1767225600000.0;   // 2026-01-01T00:00:00Z in milliseconds
double day(int n) { return kJan1 + 86400000.0 * n; }

// A throw-away home with helpers for app sessions whose first prompt decides their links.
class Scene {
public:
    Scene() : home_(tmp_.path()), guard_(home_.home) {}

    FixtureHome& home() { return home_; }

    // An app session with one CLI session (live, or only in the archive) whose first prompt is
    // `prompt`; the record's cliSessionId is filled in.
    std::string app(AppRecord record, const std::string& prompt, bool archiveOnly = false) {
        std::string cli = record.sessionId.substr(6);
        record.cliSessionId = cli;
        SessionLines lines(Date::fromUnix(record.createdAt.value_or(kJan1) / 1000.0));
        lines.user(prompt).assistant("Erledigt.");
        if (archiveOnly) home_.addArchived("-p", cli, lines);
        else home_.addLive("-p", cli, lines);
        home_.addRecord(record);
        return record.sessionId;
    }

    std::shared_ptr<SessionIndex> index() { return std::make_shared<SessionIndex>(home_.paths()); }
    std::unique_ptr<Chain> chain(const std::string& start) { return std::make_unique<Chain>(index(), start); }

private:
    test::TempDir tmp_;
    FixtureHome home_;
    HomeGuard guard_;
};

std::string key(const std::string& prefix8, int serial = 0) { return test::appKey(prefix8, serial); }
std::string short8(const std::string& k) { return k.substr(0, 14); }   // "local_" and the 8-digit prefix

bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace

TEST(Chain, StartWithoutLinksAndCliStart) {
    Scene scene;
    std::string alone = scene.app(AppRecord(key("10000000")).titled("Allein").created(day(0)), "Hallo");
    auto chain = scene.chain(alone);
    EXPECT_EQ(chain->nodes(), std::vector<std::string>{alone});
    EXPECT_TRUE(chain->links().empty());

    // A "cli:" start: predecessors from its first prompt alone, never successors.
    std::string old = scene.app(AppRecord(key("20000000")).titled("Alt").archived().created(day(1)),
                                "Erste Fassung");
    std::string loose = test::cliId("30000000");
    scene.home().addLive("-p", loose, SessionLines().user("Weiter mit " + short8(old) + " bitte"));
    scene.app(AppRecord(key("40000000")).titled("Folge").created(day(3)), "Setze local_30000000 fort");
    auto cliChain = scene.chain("cli:" + loose);
    EXPECT_EQ(cliChain->links(), (std::vector<Link>{{old, "cli:" + loose, "auftrag", std::nullopt}}));
    EXPECT_TRUE(cliChain->successors("cli:" + loose).empty());
    EXPECT_EQ(cliChain->nodes().size(), 2u);
}

TEST(Chain, ForkSpawnAndSelfDecideLinks) {
    Scene scene;
    std::string spawner = scene.app(AppRecord(key("a0000000")).titled("Eltern").archived().created(day(0)),
                                    "Start");
    // Forked from the session that also spawned it: no fork link; the spawner is its parent.
    std::string forkSpawn = scene.app(AppRecord(key("a1000000")).titled("Kind").created(day(1)).spawnedBy(spawner).forkOf(spawner),
                                      "Arbeite weiter");
    // Naming itself or its spawner in the prompt links neither.
    std::string selfNamer = scene.app(AppRecord(key("a2000000")).titled("Selbst").archived().created(day(2)).spawnedBy(spawner),
                                      "Ich bin local_a2000000, gestartet von local_a0000000");
    // Fork source also named in the prompt: one link, of kind fork.
    std::string forked = scene.app(AppRecord(key("a3000000")).titled("Gabel").created(day(3)).forkOf(spawner),
                                   "Weiter wie in local_a0000000");

    auto chain = scene.chain(forkSpawn);
    EXPECT_TRUE(chain->predecessors(forkSpawn).empty());
    EXPECT_EQ(chain->parent(forkSpawn), spawner);
    EXPECT_TRUE(chain->predecessors(selfNamer).empty());
    EXPECT_EQ(chain->predecessors(forked), (std::vector<Link>{{spawner, forked, "fork", std::nullopt}}));
    // The spawner's successors: only the fork (the spawned fork and the self-namer do not count).
    EXPECT_EQ(chain->successors(spawner), (std::vector<Link>{{spawner, forked, "fork", std::nullopt}}));
}

TEST(Chain, NamedSessionsMustBeUniqueAndReplaceable) {
    Scene scene;
    std::string capital = scene.app(AppRecord(key("b1000000")).titled("Plan (Alt)").created(day(0)), "x");
    std::string alt = scene.app(AppRecord(key("b2000000")).titled("Plan (alt)").created(day(0)), "x");
    std::string archived = scene.app(AppRecord(key("b3000000")).titled("Fertig").archived().created(day(0)), "x");
    std::string active = scene.app(AppRecord(key("b4000000")).titled("Aktiv").created(day(0)), "x");
    scene.app(AppRecord(key("b5000000", 1)).titled("Zwilling (alt)").archived().created(day(0)), "x");
    scene.app(AppRecord(key("b5000000", 2)).titled("Zwilling (alt)").archived().created(day(0)), "x");
    std::string start = scene.app(
        AppRecord(key("b6000000")).titled("Neu").created(day(1)),
        "Vorher: local_b3000000 und " + short8(capital) + ", " + short8(alt) + ", " + short8(active) + ", local_b5000000, local_b3000000");

    auto chain = scene.chain(start);
    EXPECT_EQ(chain->predecessors(start), (std::vector<Link>{{archived, start, "auftrag", std::nullopt},
                                                             {alt, start, "auftrag", std::nullopt}}));
    EXPECT_EQ(chain->nodes().size(), 3u);
}

TEST(Chain, HandoverFilesLinkThroughTheirHeads) {
    Scene scene;
    auto& home = scene.home();
    std::string active = scene.app(AppRecord(key("c1000000")).titled("Aktiv").created(day(0)), "x");
    std::string old = scene.app(AppRecord(key("c2000000")).titled("Vorlauf").archived().created(day(1)), "x");
    std::string named = scene.app(AppRecord(key("c3000000")).titled("Genannt (alt)").created(day(2)), "x");
    // The head names a session that may not be replaced first, then one that may.
    fs::path viaHead = home.addHandover("p", "2026-01-05.md",
                                        "# Übergabe\nAus " + short8(active) + " und " + short8(old) + "\n\n## Stand\n" + short8(named));
    // A head that names nobody who may be replaced.
    fs::path noHead = home.addHandover("p", "leer.md", "# Leer\n" + short8(active) + "\n## Rest\n" + short8(old));
    // A head naming a session the prompt names too: one link, from the prompt.
    fs::path twice = home.addHandover("q", "doppelt.md", "# Doppelt\n" + short8(named));
    // Not named by any prompt, but naming a chain session in its text.
    fs::path unnamed = home.addHandover("q", "nur-text.md", "# Notiz\n\n## Verlauf\nsiehe " + short8(old));
    home.addHandover("q", "fremd.md", "# Fremd\n" + short8(active));
    // A FIFO that a prompt names: it exists, reads as nothing, and never blocks.
    fs::path fifo = home.home / "Claude/q/werkstatt/uebergabe/x.md";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    std::string start = scene.app(AppRecord(key("c4000000")).titled("Jetzt").workingFolder((home.home / "Claude/p").string()).created(day(3)),
                                  "Lies werkstatt/uebergabe/2026-01-05.md, „werkstatt/uebergabe/leer.md“, "
                                  "~/Claude/q/werkstatt/uebergabe/x.md und " + short8(named) + " dann werkstatt/uebergabe/doppelt.md");

    auto chain = scene.chain(start);
    EXPECT_EQ(chain->predecessors(start),
              (std::vector<Link>{{named, start, "auftrag", std::nullopt}, {old, start, "uebergabe", viaHead.string()}}));
    EXPECT_EQ(chain->nodes(), (std::vector<std::string>{old, named, start}));

    auto related = chain->relatedHandovers();
    std::vector<Chain::RelatedHandover> expected = {
        {viaHead, {old, named}}, {noHead, {old}}, {twice, {named}}, {unnamed, {old}}, {fifo, {}}};
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.url.native() < b.url.native(); });
    EXPECT_EQ(related, expected);
}

TEST(Chain, TheLimitOfSixtyStopsExpandingButKeepsAWholeStep) {
    Scene scene;
    // start → p1 → … → p58, and p58 names three more; a successor of the start exists too.
    auto pk = [](int i) { return key("d0" + std::string(i < 10 ? "00000" : "0000") + std::to_string(i)); };
    std::string start = scene.app(AppRecord(pk(0)).titled("Start (alt)").created(day(100)), "Weiter mit " + short8(pk(1)));
    for (int i = 1; i <= 57; ++i)
        scene.app(AppRecord(pk(i)).archived().created(day(100 - i)), "Weiter mit " + short8(pk(i + 1)));
    scene.app(AppRecord(pk(58)).archived().created(day(40)),
              "Aus " + short8(pk(59)) + ", " + short8(pk(60)) + " und " + short8(pk(61)));
    scene.app(AppRecord(pk(59)).archived().created(day(39)), "Aus " + short8(pk(62)));
    scene.app(AppRecord(pk(60)).archived().created(day(39)), "x");
    scene.app(AppRecord(pk(61)).archived().created(day(39)), "x");
    scene.app(AppRecord(pk(62)).archived().created(day(38)), "x");
    std::string next = scene.app(AppRecord(key("e0000000")).created(day(101)), "Übernimm " + short8(start));

    auto chain = scene.chain(start);
    ASSERT_EQ(chain->nodes().size(), 62u);
    EXPECT_FALSE(contains(chain->nodes(), pk(62)));
    EXPECT_FALSE(contains(chain->nodes(), next)) << "the first pass reached the limit: no successors";
    // Equal dates keep the order of discovery.
    EXPECT_EQ(std::vector<std::string>(chain->nodes().begin(), chain->nodes().begin() + 3),
              (std::vector<std::string>{pk(59), pk(60), pk(61)}));
    EXPECT_EQ(chain->nodes().back(), start);

    // From p50 the first pass ends with 13 sessions (p50 to p62); the second adds one
    // successor per step until 60 are known: p49 down to p3.
    auto shorter = scene.chain(pk(50));
    EXPECT_EQ(shorter->nodes().size(), 60u);
    EXPECT_TRUE(contains(shorter->nodes(), pk(3)));
    EXPECT_FALSE(contains(shorter->nodes(), pk(2)));
}

TEST(Chain, UndatedNodesComeFirst) {
    Scene scene;
    std::string ghost = key("f0000000");   // no record, no transcript: no date at all
    std::string dated = scene.app(AppRecord(key("f1000000")).titled("Datiert (alt)").created(day(0)), "x");
    std::string start = scene.app(AppRecord(key("f2000000")).created(day(5)).forkOf(ghost),
                                  "Weiter mit " + short8(dated));
    auto chain = scene.chain(start);
    EXPECT_EQ(chain->nodes(), (std::vector<std::string>{ghost, dated, start}));
    EXPECT_FALSE(chain->created(ghost));
}

// The prompt that links is the person's first line with only system reminders taken out: an
// editor note naming a handover and shell input naming a session link as written.
TEST(Chain, EditorNotesAndShellInputLinkAsWritten) {
    Scene scene;
    auto& home = scene.home();
    std::string old = scene.app(AppRecord(key("d1000000")).archived().created(day(0)), "x");
    std::string echoed = scene.app(AppRecord(key("d2000000")).archived().created(day(1)), "x");
    std::string next = scene.app(AppRecord(key("d3000000")).archived().created(day(2)), "x");
    fs::path handover = home.addHandover("p", "2026-02-01.md", "# Übergabe\nAus " + short8(old) + "\n");

    auto live = [&](const std::string& k, const SessionLines& lines) {
        AppRecord record(k);
        record.created(day(3));
        record.cliSessionId = k.substr(6);
        home.addLive("-p", *record.cliSessionId, lines);
        home.addRecord(record);
        return k;
    };
    std::string viaNote = live(key("d4000000"), SessionLines().user("<ide_opened_file>The user opened the file " +
                                                                    handover.string() + " in the IDE.</ide_opened_file>")
                                                    .user("Mach weiter"));
    std::string viaShell = live(key("d5000000"), SessionLines()
                                                     .user("<bash-input>echo " + short8(echoed) + "</bash-input>")
                                                     .user(short8(next)));

    auto chain = scene.chain(viaNote);
    EXPECT_EQ(chain->predecessors(viaNote), (std::vector<Link>{{old, viaNote, "uebergabe", handover.string()}}));
    EXPECT_EQ(chain->predecessors(viaShell), (std::vector<Link>{{echoed, viaShell, "auftrag", std::nullopt}}));
}

TEST(Chain, SuccessorsComeFromCandidatesIncludingArchivedPrompts) {
    Scene scene;
    auto& home = scene.home();
    std::string start = scene.app(AppRecord(key("90000000")).titled("Basis (alt)").created(day(0)), "Los");
    std::string other = scene.app(AppRecord(key("91000000")).titled("Andere").archived().created(day(0)), "x");
    // Named by prompt; its other predecessor stays outside the chain.
    std::string byPrompt = scene.app(AppRecord(key("92000000")).created(day(1)),
                                     "Aus " + short8(start) + " und " + short8(other));
    // Only the archive holds its transcript: its first prompt comes from the archived copy.
    std::string archivedNext = scene.app(AppRecord(key("93000000")).created(day(2)),
                                         "Archiviert, aber aus " + short8(start), /*archiveOnly=*/true);
    // Names a handover file whose head names the start.
    fs::path handover = home.addHandover("p", "basis.md", "# Basis\n" + short8(start) + "\n");
    std::string viaHandover = scene.app(AppRecord(key("94000000")).created(day(3)),
                                        "Lies ~/Claude/p/werkstatt/uebergabe/basis.md");
    // Mentions a handover that does not exist: a candidate of every key, a successor of none.
    scene.app(AppRecord(key("95000000")).created(day(4)), "Siehe werkstatt/uebergabe/fehlt.md");

    auto chain = scene.chain(start);
    EXPECT_EQ(chain->successors(start),
              (std::vector<Link>{{start, byPrompt, "auftrag", std::nullopt},
                                 {start, archivedNext, "auftrag", std::nullopt},
                                 {start, viaHandover, "uebergabe", handover.string()}}));
    EXPECT_EQ(chain->nodes(), (std::vector<std::string>{start, byPrompt, archivedNext, viaHandover}));
    EXPECT_FALSE(contains(chain->nodes(), other));
}

TEST(Chain, ParentAndChildren) {
    Scene scene;
    auto& home = scene.home();
    std::string mainCli = test::cliId("70000000", 1);
    home.addLive("-p", mainCli, SessionLines(Date::fromUnix(kJan1 / 1000)).user("Hauptarbeit"));
    home.addRecord(AppRecord(key("70000000")).cli(mainCli).titled("Haupt").created(day(0)));
    std::string mainKey = key("70000000");
    std::string late = scene.app(AppRecord(key("71000000")).titled("Spät").created(day(3)).spawnedBy(mainKey), "a");
    std::string early = scene.app(AppRecord(key("72000000")).titled("").archived().created(day(1)).spawnedBy(mainKey),
                                  "b");
    // A session without record, launched by the main session's CLI id.
    std::string launched = test::cliId("73000000");
    home.addLive("-p", launched,
                 SessionLines(Date::fromUnix(day(2) / 1000)).derivedFrom({{"launch", mainCli}}).user("Teilaufgabe"));
    // One that names itself as launcher has no parent.
    std::string selfLaunched = test::cliId("74000000");
    home.addLive("-p", selfLaunched, SessionLines().derivedFrom({{"launch", selfLaunched}}).user("Ich"));

    auto index = scene.index();
    Chain chain(index, mainKey);
    EXPECT_EQ(chain.children(mainKey), (std::vector<std::string>{early, "cli:" + launched, late}));
    EXPECT_EQ(chain.parent("cli:" + launched), mainKey);
    EXPECT_EQ(chain.parent(late), mainKey);
    EXPECT_FALSE(chain.parent("cli:" + selfLaunched));
    EXPECT_FALSE(chain.parent(mainKey));

    auto report = ChainReport::chainJSON(*index, chain);
    ASSERT_EQ(report.sessions.size(), 1u);
    const auto& node = report.sessions[0];
    ASSERT_EQ(node.abgezweigt.size(), 3u);
    EXPECT_EQ(node.abgezweigt[0], (ChainReport::Ref{early, "", true, Date::fromUnix(day(1) / 1000)}));
    EXPECT_EQ(node.abgezweigt[1], (ChainReport::Ref{"cli:" + launched, "Teilaufgabe", std::nullopt, std::nullopt}));
    EXPECT_EQ(ChainReport::ref(*index, "local_unbekannt"), (ChainReport::Ref{"local_unbekannt", {}, {}, {}}));
}

TEST(ChainReport, NodesTranscriptsAndCounts) {
    Scene scene;
    auto& home = scene.home();
    auto s = test::populateStandard(home);
    std::string noise = test::cliId("d4000000", 11);
    home.addLive("-p", noise, SessionLines().user("<command-name>/clear</command-name>").assistant("ok"));
    std::string gone = test::cliId("d5000000", 12);
    home.addRecord(AppRecord(key("d5000000")).cli(gone).titled("Verschwunden").created(day(20)));

    auto index = scene.index();
    Chain chain(index, s.main);
    auto report = ChainReport::chainJSON(*index, chain);
    EXPECT_EQ(report.start, s.main);
    ASSERT_EQ(report.sessions.size(), 2u);   // the main session and its fork
    const auto& main = report.sessions[0];
    EXPECT_EQ(main.id, s.main);
    EXPECT_EQ(main.cli, (std::vector<std::string>{s.mainOld, s.mainMid, s.mainNew}));
    ASSERT_EQ(main.verlauf.size(), 3u);
    EXPECT_EQ(main.verlauf[0].ort, "archiv");
    EXPECT_EQ(main.verlauf[0].pfad, (home.cacheDir() / ("code_" + s.mainOld + ".json")).string());
    EXPECT_FALSE(main.verlauf[0].bytes);
    EXPECT_EQ(main.verlauf[1].ort, "live");
    EXPECT_EQ(main.verlauf[1].bytes, static_cast<std::int64_t>(fs::file_size(*main.verlauf[1].pfad)));
    EXPECT_EQ(main.echteAuftraege, 3);
    EXPECT_EQ(main.nachfolger, (std::vector<ChainReport::LinkJSON>{{s.fork, "fork", std::nullopt}}));
    EXPECT_EQ(report.sessions[1].vorgaenger, (std::vector<ChainReport::LinkJSON>{{s.main, "fork", std::nullopt}}));

    Chain noiseChain(index, "cli:" + noise);
    auto noiseNode = ChainReport::chainJSON(*index, noiseChain).sessions.at(0);
    EXPECT_EQ(noiseNode.echteAuftraege, 0);
    EXPECT_FALSE(noiseNode.ordner);
    EXPECT_TRUE(noiseNode.erstellt);

    Chain goneChain(index, key("d5000000"));
    auto goneNode = ChainReport::chainJSON(*index, goneChain).sessions.at(0);
    EXPECT_FALSE(goneNode.echteAuftraege);
    EXPECT_EQ(goneNode.verlauf, (std::vector<ChainReport::TranscriptJSON>{{gone, "fehlt", std::nullopt, std::nullopt}}));
    EXPECT_EQ(ChainReport::title(*index, "cli:" + test::cliId("dead0000")), "(ohne Titel)");
}
