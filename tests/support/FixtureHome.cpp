/*
 * Builds on disk the folders and files that the session index reads, so tests can work on a
 * made-up home. SessionLines collects JSON lines in memory while its clock moves on. FixtureHome
 * writes them as live session files, archives conversations through the program's own importer and
 * archive code, and writes app records. populateStandard combines these steps into one fixed scene
 * and returns the ids it used. A session has to be on disk before it can be cached.
 */
#include "FixtureHome.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdio>
#include <stdexcept>

#include "TestSupport.h"
#include "archive/CodeArchive.h"
#include "model/ClaudeCodeImporter.h"

namespace brinquell::test {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// An indent of -1 keeps the JSON on one line, which the line-based session files need. The replace
// handler substitutes invalid UTF-8, where dump would throw by default.
std::string compact(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

// ---- SessionLines ----

SessionLines::SessionLines(Date start) : clock_(start) {}

// Returns the time before the step, so the first line carries the start time itself. A given date
// also resets the clock: after a line at 10:00, the next one without a date gets 10:01.
Date SessionLines::next(std::optional<Date> at) {
    if (at) clock_ = *at;
    Date now = clock_;
    clock_.seconds += 60;
    return now;
}

std::string SessionLines::uuid() {
    // Unique across the whole test program, so that sessions never share message ids by chance.
    static std::atomic<unsigned long long> counter{1};
    char buf[40];
    // The counter fills the last 12 hexadecimal digits, padded with zeros, e.g. 10 gives
    // 00000000000a. The result has 36 characters and fits the buffer with its terminator.
    std::snprintf(buf, sizeof buf, "f1c5e000-0000-4000-8000-%012llx", counter.fetch_add(1));
    return buf;
}

void SessionLines::add(const std::string& line) {
    bytes_ += line;
    bytes_ += '\n';
    ++lines_;
}

SessionLines& SessionLines::user(const std::string& text, std::optional<Date> at) {
    json line = {{"type", "user"}, {"uuid", uuid()}, {"sessionId", "s"}, {"timestamp", next(at).iso8601()},
                 {"message", {{"role", "user"}, {"content", text}}}};
    add(compact(line));
    return *this;
}

SessionLines& SessionLines::userBlocks(const std::string& contentJson, std::optional<Date> at) {
    // parse throws when contentJson is not valid JSON, so a mistyped fixture does not get into the
    // file.
    json line = {{"type", "user"}, {"uuid", uuid()}, {"sessionId", "s"}, {"timestamp", next(at).iso8601()},
                 {"message", {{"role", "user"}, {"content", json::parse(contentJson)}}}};
    add(compact(line));
    return *this;
}

SessionLines& SessionLines::toolResult(const std::string& toolUseId, const std::string& output) {
    json content = json::array({{{"type", "tool_result"}, {"tool_use_id", toolUseId}, {"content", output}}});
    json line = {{"type", "user"}, {"uuid", uuid()}, {"sessionId", "s"}, {"timestamp", next({}).iso8601()},
                 {"message", {{"role", "user"}, {"content", content}}}};
    add(compact(line));
    return *this;
}

SessionLines& SessionLines::meta(const std::string& text) {
    json line = {{"type", "user"}, {"isMeta", true}, {"uuid", uuid()}, {"sessionId", "s"},
                 {"timestamp", next({}).iso8601()}, {"message", {{"role", "user"}, {"content", text}}}};
    add(compact(line));
    return *this;
}

SessionLines& SessionLines::scheduled(const std::string& name, const std::string& text, std::optional<Date> at) {
    std::string content = "<scheduled-task name=\"" + name + "\">" + text + "</scheduled-task>";
    json line = {{"type", "user"}, {"turnOrigin", "scheduled"}, {"uuid", uuid()}, {"sessionId", "s"},
                 {"timestamp", next(at).iso8601()}, {"message", {{"role", "user"}, {"content", content}}}};
    add(compact(line));
    return *this;
}

SessionLines& SessionLines::assistant(const std::vector<std::string>& texts, std::optional<Date> at) {
    // Starting from an explicit array makes an empty list of texts come out as [] and not as null.
    json content = json::array();
    for (const auto& t : texts) content.push_back({{"type", "text"}, {"text", t}});
    json line = {{"type", "assistant"}, {"uuid", uuid()}, {"sessionId", "s"}, {"timestamp", next(at).iso8601()},
                 {"message", {{"role", "assistant"}, {"model", "claude-test"}, {"content", content}}}};
    add(compact(line));
    return *this;
}

SessionLines& SessionLines::assistant(const std::string& text, std::optional<Date> at) {
    // Naming the vector type selects the list overload, which does the work for both.
    return assistant(std::vector<std::string>{text}, at);
}

SessionLines& SessionLines::derivedFrom(const std::vector<std::pair<std::string, std::string>>& sessions) {
    json list = json::array();
    for (const auto& [via, id] : sessions) list.push_back({{"via", via}, {"id", id}});
    // This line carries no timestamp and leaves the clock alone, so a prompt added after it gets
    // the time it would have had anyway.
    add(compact({{"type", "derived-from"}, {"sessions", list}}));
    return *this;
}

SessionLines& SessionLines::raw(const std::string& line) {
    add(line);
    return *this;
}

// ---- FixtureHome ----

FixtureHome::FixtureHome(fs::path root)
    : base(std::move(root)), home(base / "home"), config(base / "config"), data(base / "data") {
    fs::create_directories(home);
    fs::create_directories(config);
    fs::create_directories(data);
}

std::vector<std::string> FixtureHome::env(const std::string& tz) const {
    // XDG_DATA_HOME names a folder beside data that the constructor does not create, so files
    // written there stay apart from those under BRINQUELL_DATA_DIR.
    return {"HOME=" + home.string(),
            "XDG_CONFIG_HOME=" + config.string(),
            "XDG_DATA_HOME=" + (base / "xdg-data").string(),
            "BRINQUELL_DATA_DIR=" + data.string(),
            "TZ=" + tz,
            "CLAUDE_CODE_HOST_SESSION_ID",
            "CLAUDE_CODE_SESSION_ID",
            "DISPLAY",
            "WAYLAND_DISPLAY"};
}

fs::path FixtureHome::addLiveBytes(const std::string& project, const std::string& cli, const std::string& bytes) {
    fs::path file = projects() / project / (cli + ".jsonl");
    writeFile(file, bytes);
    return file;
}

fs::path FixtureHome::addLive(const std::string& project, const std::string& cli, const SessionLines& lines) {
    return addLiveBytes(project, cli, lines.bytes());
}

void FixtureHome::cacheLive(const std::string& project, const std::string& cli) {
    fs::path file = projects() / project / (cli + ".jsonl");
    auto conversation = ClaudeCodeImporter::parse(file, std::nullopt);
    // Throwing here keeps a test from running on without the archive entry it counts on.
    if (!conversation) throw std::runtime_error("fixture session gives no conversation: " + file.string());
    CodeArchive::store(*conversation, file, cacheDir());
}

void FixtureHome::addArchived(const std::string& project, const std::string& cli, const SessionLines& lines) {
    fs::path file = addLive(project, cli, lines);
    // cacheLive parses the session from disk, so the file may be removed only after this call.
    cacheLive(project, cli);
    fs::remove(file);
}

fs::path FixtureHome::addRecord(const AppRecord& record, const std::string& account, const std::string& org) {
    json j = json::object();
    j["sessionId"] = record.sessionId;
    if (record.cliSessionId) j["cliSessionId"] = *record.cliSessionId;
    if (!record.priorCliSessionIds.empty()) j["priorCliSessionIds"] = record.priorCliSessionIds;
    if (record.title) j["title"] = *record.title;
    if (record.isArchived) j["isArchived"] = *record.isArchived;
    if (record.cwd) j["cwd"] = *record.cwd;
    if (record.createdAt) j["createdAt"] = *record.createdAt;
    if (record.lastActivityAt) j["lastActivityAt"] = *record.lastActivityAt;
    if (record.spawnedFrom) j["spawnedFrom"] = {{"sessionId", *record.spawnedFrom}};
    if (record.forkedFromSessionId) j["forkedFromSessionId"] = *record.forkedFromSessionId;
    std::string text = compact(j);
    // The text ends in a closing brace, and the extra members go in just before it:
    // {"sessionId":"a"} with "x":1 becomes {"sessionId":"a","x":1}. The leading comma fits because
    // sessionId is written for every record. The result is not parsed again, so extraJson must be
    // well formed unless a test wants a broken record.
    if (!record.extraJson.empty()) text.insert(text.size() - 1, "," + record.extraJson);
    fs::path file = appSessionsRoot() / account / org / (record.sessionId + ".json");
    writeFile(file, text);
    return file;
}

fs::path FixtureHome::addHandover(const std::string& project, const std::string& name, const std::string& text) {
    return writeHomeFile("Claude/" + project + "/werkstatt/uebergabe/" + name, text);
}

fs::path FixtureHome::writeHomeFile(const std::string& relative, const std::string& bytes) {
    fs::path file = home / relative;
    writeFile(file, bytes);
    return file;
}

std::string cliId(const std::string& prefix8, int serial) {
    char tail[16];
    // The serial is written in decimal, unlike the counter in uuid(): 10 ends in 000000000010. So
    // cliId("a1000000", 1) gives a1000000-0000-4000-8000-000000000001.
    std::snprintf(tail, sizeof tail, "%012d", serial);
    return prefix8 + "-0000-4000-8000-" + tail;
}

std::string appKey(const std::string& prefix8, int serial) { return "local_" + cliId(prefix8, serial); }

StandardScene populateStandard(FixtureHome& home) {
    StandardScene s;
    s.main = appKey("1a2b3c4d", 1);
    s.fork = appKey("1a2b3c4e", 2);
    s.spawned = appKey("5e6f7a8b", 3);
    s.archivedApp = appKey("9c8d7e6f", 4);
    s.mainOld = cliId("a1000000", 1);
    s.mainMid = cliId("a2000000", 2);
    s.mainNew = cliId("a3000000", 3);
    s.forkCli = cliId("b1000000", 4);
    s.spawnedCli = cliId("b2000000", 5);
    s.archivedAppCli = cliId("b3000000", 6);
    s.loose = cliId("c1000000", 7);
    s.twin = cliId("c2000000", 8);
    s.cached = cliId("c3000000", 9);
    s.archivedCli = cliId("c4000000", 10);

    const double jan1 = 1767225600000.0;   // 2026-01-01T00:00:00Z in milliseconds
    // App records take milliseconds and Date takes seconds, so both count from the same instant in
    // different units: day(2) adds 172800 seconds where a record adds 2 * 86400000 milliseconds.
    auto day = [](int n) { return Date::fromUnix(1767225600.0 + 86400.0 * n); };

    home.addArchived(s.alpha, s.mainOld,
                     SessionLines(day(0)).user("Baue den Index").assistant("Der Index steht."));
    home.addLive(s.alpha, s.mainMid,
                 SessionLines(day(1)).user("Weiter mit den Köpfen").assistant("Die Köpfe werden gelesen."));
    // The vector type is spelled out because two string literals in bare braces could also be read
    // as a std::string built from a pair of iterators.
    home.addLive(s.alpha, s.mainNew,
                 SessionLines(day(2)).user("Jetzt die Suche").assistant(std::vector<std::string>{"Suche gebaut.", "Tests laufen."}));
    home.addRecord({.sessionId = s.main,
                    .cliSessionId = s.mainNew,
                    .priorCliSessionIds = {s.mainOld, s.mainMid},
                    .title = "Projekt Alpha",
                    .cwd = "/home/nutzer/alpha",
                    .createdAt = jan1,
                    .lastActivityAt = jan1 + 2 * 86400000.0});

    home.addLive(s.alpha, s.forkCli, SessionLines(day(3)).user("Abzweig: anderer Weg").assistant("Gut."));
    home.addRecord({.sessionId = s.fork,
                    .cliSessionId = s.forkCli,
                    .title = "Projekt Alpha (alt)",
                    .createdAt = jan1 + 3 * 86400000.0,
                    .forkedFromSessionId = s.main});

    // The link to the parent is stored on two levels: the session file names the CLI session
    // mainNew as its launcher, and the app record below names the app session main.
    home.addLive(s.alpha, s.spawnedCli,
                 SessionLines(day(4))
                     .derivedFrom({{"launch", s.mainNew}})
                     .user("Nebenaufgabe: Benchmarks")
                     .assistant("Gemessen."));
    home.addRecord({.sessionId = s.spawned,
                    .cliSessionId = s.spawnedCli,
                    .title = "Nebenaufgabe",
                    .createdAt = jan1 + 4 * 86400000.0,
                    .spawnedFrom = s.main});

    home.addArchived(s.beta, s.archivedAppCli,
                     SessionLines(day(5)).user("Aufräumen").assistant("Aufgeräumt."));
    // This record goes under a second account and organisation, so a reader of the scene has to
    // look into more than one folder.
    home.addRecord({.sessionId = s.archivedApp,
                    .cliSessionId = s.archivedAppCli,
                    .title = "Erledigt",
                    .isArchived = true,
                    .createdAt = jan1 + 5 * 86400000.0},
                   "account-2", "org-2");

    home.addLive(s.alpha, s.loose, SessionLines(day(6)).user("Lose Session ohne App").assistant("Ja."));
    // Both twins share one file name and one start time. The copy in alpha has a single prompt and
    // the one in beta also has an answer, which makes beta's file the larger.
    home.addLive(s.alpha, s.twin, SessionLines(day(7)).user("Zwilling klein"));
    home.addLive(s.beta, s.twin,
                 SessionLines(day(7)).user("Zwilling groß").assistant("Die größere Datei zählt."));
    // Unlike the archived sessions, this file stays after caching, so the session exists both live
    // and in the archive.
    home.addLive(s.beta, s.cached, SessionLines(day(8)).user("Aus dem Cache").assistant("Zwischengespeichert."));
    home.cacheLive(s.beta, s.cached);
    home.addArchived(s.beta, s.archivedCli,
                     SessionLines(day(9)).user("Nur noch im Archiv").assistant("Archiviert."));
    return s;
}

}  // namespace brinquell::test
