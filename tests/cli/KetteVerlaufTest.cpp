// The commands kette and verlauf, run as the real program over a fixture home, compared with
// golden files (fixed time zone, German locale). Paths of the throw-away home are written as
// "$BASE" in the golden files. BRINQUELL_UPDATE_GOLDEN=1 rewrites them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "FixtureHome.h"
#include "TestSupport.h"
#include "foundation/Text.h"

using namespace brinquell;
using test::AppRecord;
using test::SessionLines;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr double kJan1 = 1767225600000.0;   // 2026-01-01T00:00:00Z in milliseconds
// n counts from zero: dayMs(10) is 2026-01-11T00:00:00Z, not the 10th. With the default hour,
// day(10) is 09:00 UTC on that date, the "von" that VerlaufJson expects.
double dayMs(int n) { return kJan1 + 86400000.0 * n; }
Date day(int n, int hour = 9) { return Date::fromUnix(dayMs(n) / 1000 + 3600.0 * hour); }

// Pins access and modification time to noon UTC, so that reported dates do not depend on when the
// test runs. A failed ASSERT here only leaves this helper; the caller goes on.
void setModified(const fs::path& file, int dayNumber) {
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(dayMs(dayNumber) / 1000 + 12 * 3600);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << file;
}

std::string repeat(const std::string& unit, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += unit;
    return s;
}

class KetteVerlauf : public ::testing::Test {
protected:
    // Builds a German locale once for the whole suite, in a private folder, so that the tests need
    // none installed on the system. The folder's presence counts as success too, even if localedef
    // returned a failing status.
    static void SetUpTestSuite() {
        locales_ = std::make_unique<test::TempDir>();
        auto r = test::runProcess({"/usr/bin/localedef", "-i", "de_DE", "-f", "UTF-8",
                                   (locales_->path() / "de_DE.UTF-8").string()});
        haveLocale_ = r.status == 0 || fs::exists(locales_->path() / "de_DE.UTF-8");
        test::writeFile(locales_->path() / "lsan.supp", "leak:libp11-kit\nleak:__argz_add_sep\n");
    }
    static void TearDownTestSuite() { locales_.reset(); }

    // Each test gets a freshly filled home, so records that one test adds do not show up in
    // another. The steps build on each other: the standard scene supplies the ids and folders that
    // the later sessions and handovers refer to.
    void SetUp() override {
        home_ = std::make_unique<test::FixtureHome>(tmp_.path());
        auto& home = *home_;
        s_ = test::populateStandard(home);

        // The session that took over from the fork (named in its prompt, "(alt)" in the title)
        // and from the archived app session (named in the head of the handover it reads).
        nextCli_ = test::cliId("e1000000", 21);
        next_ = test::appKey("e1000000", 21);
        // Names the fork by its id and also gives the path of a handover in beta. The 300 umlauts
        // push the prompt past 300 characters, so that a shortened and a full rendering differ.
        std::string longPrompt = "\u00DCbernimm local_1a2b3c4e und lies werkstatt/uebergabe/2026-01-10.md sowie "
                                 "~/Claude/beta/werkstatt/uebergabe/x.md.\nDanach: " +
                                 repeat("\u00E4", 300);
        // Three user entries, of which only two count as real tasks ("echteAuftraege" is 2): the
        // one beginning with "Weckruf" is left out, and the answer after it belongs to no task.
        // The first task has several answers, the last ending in "Ende", which tells the short
        // form from --voll.
        home.addLive(s_.alpha, nextCli_,
                     SessionLines(day(10))
                         .user(longPrompt)
                         .assistant("Erste Antwort.")
                         .assistant(std::vector<std::string>{"Zweite Antwort.", repeat("Lang ", 170) + "\nEnde"})
                         .user("Weckruf: bist du noch da?")
                         .assistant("Gehört niemandem.")
                         .user("Kurz noch: fertig?")
                         .assistant("Ja."));
        home.addRecord(AppRecord(next_).cli(nextCli_).titled("Nachfolger").workingFolder((home.home / "Claude/alpha").string()).created(dayMs(10)).lastActivity(dayMs(11)));
        // A session that this one launched and that has no record.
        childCli_ = test::cliId("e2000000", 22);
        // With no app record, this session is known only by its "cli:" id. It appears under
        // "abgezweigt" of its launcher and not as a session of the chain.
        home.addLive(s_.alpha, childCli_,
                     SessionLines(day(12)).derivedFrom({{"launch", nextCli_}}).user("Teilaufgabe: Messen").assistant("Gemessen."));

        // The archived session stands in the head and the main one under "Stand";
        // KetteJsonKeysAndShapes expects both in "nennt", in this order.
        auto handover = home.addHandover("alpha", "2026-01-10.md",
                                         "# \u00DCbergabe Alpha\nVorher: local_9c8d7e6f (erledigt)\n\n## Stand\nlocal_1a2b3c4d\n");
        auto note = home.addHandover("alpha", "notiz.md", "# Notiz\n\n## Verlauf\nsiehe local_e1000000 und local_5e6f7a8b\n");
        home.addHandover("beta", "fremd.md", "# Fremd\nnichts\n");
        fs::path fifo = home.home / "Claude/beta/werkstatt/uebergabe/x.md";
        // A named pipe in place of a file: opening it for reading would normally block until a
        // writer comes, so the program must list it without reading it. It is made after the beta
        // handover because mkfifo creates no folders.
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        setModified(handover, 10);
        setModified(note, 11);
        setModified(fifo, 9);
    }

    // Runs the program in this test's home and replaces the home's changing path by "$BASE" in
    // both streams, so expected texts must use "$BASE" as well. LOCPATH makes the C library look
    // for the locale in the suite's own folder.
    test::ProcessResult cli(const std::vector<std::string>& args) {
        std::vector<std::string> argv{test::brinquellExe().string(), "--cli"};
        argv.insert(argv.end(), args.begin(), args.end());
        auto env = home_->env("Europe/Berlin");
        env.push_back("LANG=de_DE.UTF-8");
        env.push_back("LC_ALL=de_DE.UTF-8");
        if (haveLocale_) {
            env.push_back("LOCPATH=" + locales_->path().string());
            env.push_back("LSAN_OPTIONS=print_suppressions=0:suppressions=" + (locales_->path() / "lsan.supp").string());
        }
        auto r = test::runProcess(argv, env);
        r.out = text::replaceAll(r.out, home_->base.string(), "$BASE");
        r.err = text::replaceAll(r.err, home_->base.string(), "$BASE");
        return r;
    }

    // With the variable set to exactly "1" the golden file is overwritten and nothing is compared,
    // so such a run proves nothing about the output. A missing golden file is a failure in a
    // normal run.
    void expectGolden(const std::string& name, const std::string& actual) {
        fs::path file = fs::path(BRINQUELL_FIXTURES_DIR) / "cli" / name;
        if (const char* update = std::getenv("BRINQUELL_UPDATE_GOLDEN"); update && std::string(update) == "1") {
            test::writeFile(file, actual);
            return;
        }
        ASSERT_TRUE(fs::exists(file)) << file;
        EXPECT_EQ(actual, test::readFile(file)) << name;
    }

    // The progress line on standard error. It carries the full key even where the command was
    // given a mere prefix, so comparing it also checks which session the prefix led to.
    std::string note(const std::string& key) { return "Suche Vorg\u00E4nger und Nachfolger von " + key + " \u2026\n"; }

    // Declared before home_, so it is destroyed after it: members go in reverse order, and the
    // home lies inside this folder.
    test::TempDir tmp_;
    std::unique_ptr<test::FixtureHome> home_;
    test::StandardScene s_;
    std::string next_, nextCli_, childCli_;
    static inline std::unique_ptr<test::TempDir> locales_;
    static inline bool haveLocale_ = false;
};

}  // namespace

TEST_F(KetteVerlauf, KetteMarkdown) {
    auto r = cli({"kette", "e1000000"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, note(next_));
    expectGolden("kette.md", r.out);

    // A prefix works for sessions without an app record too: "cli:" and the first eight characters
    // are completed to the whole id.
    auto alone = cli({"kette", "cli:" + s_.loose.substr(0, 8)});
    EXPECT_EQ(alone.status, 0) << alone.err;
    EXPECT_EQ(alone.err, note("cli:" + s_.loose));
    expectGolden("kette-allein.md", alone.out);
}

TEST_F(KetteVerlauf, KetteJsonKeysAndShapes) {
    auto r = cli({"kette", next_, "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, note(next_));
    ASSERT_TRUE(text::endsWith(r.out, "}\n"));
    json report = json::parse(r.out);
    EXPECT_EQ(report["start"], next_);
    ASSERT_EQ(report["sessions"].size(), 4u);
    std::vector<std::string> order;
    for (const auto& n : report["sessions"]) order.push_back(n["id"]);
    // Predecessors come before their successors, with the starting session last.
    EXPECT_EQ(order, (std::vector<std::string>{s_.main, s_.fork, s_.archivedApp, next_}));

    for (const auto& n : report["sessions"]) {
        for (const char* list : {"cli", "verlauf", "vorgaenger", "nachfolger", "abgezweigt"})
            EXPECT_TRUE(n[list].is_array()) << n["id"] << " " << list;
        EXPECT_TRUE(n["titel"].is_string());
        EXPECT_TRUE(n["archiviert"].is_boolean());
        // n is const, and operator[] on a const object must not be asked for an absent key;
        // contains() therefore has to come first.
        EXPECT_FALSE(n.contains("eltern") && n["eltern"].is_null());
    }
    const json& fork = report["sessions"][1];
    EXPECT_EQ(fork["vorgaenger"], json::parse(R"([{"art":"fork","id":")" + s_.main + R"("}])"));
    EXPECT_EQ(fork["erstellt"], "2026-01-04T00:00:00Z");
    EXPECT_FALSE(fork.contains("ordner"));

    const json& next = report["sessions"][3];
    // One link comes from the fork named in the prompt, the other from the archived session named
    // in the handover.
    ASSERT_EQ(next["vorgaenger"].size(), 2u);
    EXPECT_EQ(next["vorgaenger"][1]["art"], "uebergabe");
    EXPECT_EQ(next["vorgaenger"][1]["uebergabe"], "$BASE/home/Claude/alpha/werkstatt/uebergabe/2026-01-10.md");
    EXPECT_EQ(next["nachfolger"], json::array());
    EXPECT_EQ(next["echteAuftraege"], 2);
    EXPECT_EQ(next["verlauf"][0]["ort"], "live");
    EXPECT_TRUE(next["verlauf"][0]["bytes"].is_number_integer());
    ASSERT_EQ(next["abgezweigt"].size(), 1u);
    EXPECT_EQ(next["abgezweigt"][0], json::parse(R"({"id":"cli:)" + childCli_ + R"(","titel":"Teilaufgabe: Messen"})"));

    const json& archived = report["sessions"][2];
    EXPECT_EQ(archived["verlauf"][0]["ort"], "archiv");
    EXPECT_FALSE(archived["verlauf"][0].contains("bytes"));
    EXPECT_TRUE(text::endsWith(archived["verlauf"][0]["pfad"].get<std::string>(), "/code_" + s_.archivedAppCli + ".json"));

    ASSERT_EQ(report["uebergaben"].size(), 3u);
    EXPECT_EQ(report["uebergaben"][0]["nennt"], json::parse(R"([")" + s_.archivedApp + R"(",")" + s_.main + R"("])"));
    // Day 10 counted from January 1 is January 11, and setModified adds twelve hours; the date in
    // the file's name plays no part.
    EXPECT_EQ(report["uebergaben"][0]["geaendert"], "2026-01-11T12:00:00Z");
    EXPECT_EQ(report["uebergaben"][2]["pfad"], "$BASE/home/Claude/beta/werkstatt/uebergabe/x.md");
    // The pipe is listed by its path but names no session, since its content was not read.
    EXPECT_EQ(report["uebergaben"][2]["nennt"], json::array());
}

TEST_F(KetteVerlauf, VerlaufMarkdownForms) {
    struct Case {
        std::vector<std::string> args;
        const char* golden;
    };
    const Case cases[] = {
        {{"verlauf", next_}, "verlauf.md"},
        {{"verlauf", next_, "--voll"}, "verlauf-voll.md"},
        {{"verlauf", next_, "--kurz"}, "verlauf-kurz.md"},
        {{"verlauf", s_.main.substr(0, 14)}, "verlauf-drei-cli.md"},
        {{"verlauf", "e100", "--kette"}, "verlauf-kette.md"},
    };
    // The cases also vary how the session is given: in full, as the 14 characters "local_" plus
    // eight digits, or as the bare prefix "e100". Only the --kette form searches for relatives, so
    // only it writes the progress line.
    for (const auto& c : cases) {
        auto r = cli(c.args);
        EXPECT_EQ(r.status, 0) << c.golden << r.err;
        bool chain = c.args.back() == "--kette";
        EXPECT_EQ(r.err, chain ? note(next_) : "") << c.golden;
        expectGolden(c.golden, r.out);
    }
}

TEST_F(KetteVerlauf, VerlaufJson) {
    auto r = cli({"verlauf", next_, "--json", "--kurz"});
    ASSERT_EQ(r.status, 0) << r.err;
    json list = json::parse(r.out);
    ASSERT_TRUE(list.is_array());
    ASSERT_EQ(list.size(), 1u);
    const json& rec = list[0];
    EXPECT_EQ(rec["id"], next_);
    EXPECT_EQ(rec["cli"], json::parse(R"([")" + nextCli_ + R"("])"));
    EXPECT_EQ(rec["titel"], "Nachfolger");
    EXPECT_EQ(rec["archiviert"], false);
    EXPECT_EQ(rec["von"], "2026-01-11T09:00:00Z");
    ASSERT_EQ(rec["auftraege"].size(), 2u);
    // "--kurz" does not cut JSON; without "--voll" only the last answer stays.
    EXPECT_EQ(text::graphemeCount(rec["auftraege"][0]["auftrag"].get<std::string>()) > 300, true);
    ASSERT_EQ(rec["auftraege"][0]["antworten"].size(), 1u);
    EXPECT_TRUE(text::endsWith(rec["auftraege"][0]["antworten"][0]["text"].get<std::string>(), "\nEnde"));
    EXPECT_EQ(rec["auftraege"][0]["von"], "Nutzer");

    // The loose session has no relatives, so even with --kette the list holds one record; its id
    // gains the "cli:" that the argument lacked.
    auto chain = cli({"verlauf", s_.loose, "--kette", "--json"});
    ASSERT_EQ(chain.status, 0) << chain.err;
    json records = json::parse(chain.out);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["id"], "cli:" + s_.loose);

    // A session without any transcript: no dates, empty lists.
    home_->addRecord(AppRecord(test::appKey("e3000000", 23)).cli(test::cliId("e3000000", 23)).titled("Leer"));
    // Each call starts a new process that reads the home afresh, so the record added just now is
    // found.
    auto empty = cli({"verlauf", "e3000000", "--json"});
    ASSERT_EQ(empty.status, 0) << empty.err;
    json e = json::parse(empty.out)[0];
    EXPECT_FALSE(e.contains("von"));
    EXPECT_FALSE(e.contains("bis"));
    EXPECT_EQ(e["auftraege"], json::array());
}

TEST_F(KetteVerlauf, MissingIdShowsTheUsage) {
    for (const char* command : {"kette", "verlauf"}) {
        auto r = cli({command});
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_EQ(r.out, "") << command;
        EXPECT_TRUE(text::startsWith(r.err, "Fehler: Session-ID fehlt.\n\nBrinquell --cli <befehl>")) << r.err;
        EXPECT_TRUE(text::endsWith(r.err, "--json: Ausgabe als JSON statt Markdown\n")) << r.err;
    }
    // An id that matches nothing fails with the same status 1 as a missing one; only the message
    // tells them apart.
    auto unknown = cli({"kette", "ffff0000"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_TRUE(text::startsWith(unknown.err, "Fehler: Keine Session zu \u201Effff0000\u201C gefunden")) << unknown.err;
}
