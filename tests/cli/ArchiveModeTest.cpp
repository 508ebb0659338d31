// `brinquell --archive`, the background archiving pass, run as the login agent runs it: with a
// throw-away home, settings folder and data directory, and no display.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <chrono>
#include <optional>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <tuple>

#include "TestSupport.h"
#include "archive/ArchiveLock.h"
#include "archive/RawArchive.h"
#include "foundation/Date.h"
#include "foundation/Files.h"

namespace brinquell {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::readFile;
using test::TempDir;
using test::writeFile;

// The printed line: "<n> Sessions im Archiv, <c> Rohdateien neu gesichert, <f> Fehler[ (angehalten,
// App gestartet)] – <s> s", taken apart; nothing when it has another form.
struct PassLine {
    long sessions = 0, copied = 0, failed = 0, seconds = 0;
    bool stopped = false;
    std::string text;  // the result text without the time
};

std::optional<PassLine> parseLine(const std::string& out) {
    PassLine line;
    std::size_t pos = 0;
    auto number = [&](long& value) {
        std::size_t start = pos;
        while (pos < out.size() && out[pos] >= '0' && out[pos] <= '9') ++pos;
        if (pos == start) return false;
        value = std::stol(out.substr(start, pos - start));
        return true;
    };
    auto literal = [&](std::string_view text) {
        if (out.compare(pos, text.size(), text) != 0) return false;
        pos += text.size();
        return true;
    };
    if (!number(line.sessions) || !literal(" Sessions im Archiv, ") || !number(line.copied) ||
        !literal(" Rohdateien neu gesichert, ") || !number(line.failed) || !literal(" Fehler"))
        return std::nullopt;
    line.stopped = literal(" (angehalten, App gestartet)");
    line.text = out.substr(0, pos);
    if (!literal(" \xE2\x80\x93 ") || !number(line.seconds) || !literal(" s\n") || pos != out.size())
        return std::nullopt;
    return line;
}

struct ArchiveModeFixture : ::testing::Test {
    TempDir tmp;
    fs::path home = tmp / "home";
    fs::path projects = home / ".claude" / "projects";
    fs::path config = tmp / "config";
    fs::path data = tmp / "data";
    fs::path codeArchive = data / "code-archive";
    fs::path raw = codeArchive / "raw";

    std::vector<std::string> env() const {
        return {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + config.string(), "BRINQUELL_DATA_DIR=" + data.string(),
                "XDG_DATA_HOME=" + (tmp / "xdg-data").string(), "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    }

    test::ProcessResult pass() const { return test::runProcess({test::brinquellExe().string(), "--archive"}, env()); }

    // Copies the corpus's projects folder; returns the session files exactly one folder below
    // it (deeper files, such as subagent logs, are not sessions of their own).
    std::vector<fs::path> copyCorpus() {
        std::vector<fs::path> sessions;
        fs::path source = test::corpusDir() / "claude-code" / "projects";
        for (const auto& file : test::corpusSessionFiles()) {
            fs::path relative = fs::relative(file, source);
            fs::path target = projects / relative;
            fs::create_directories(target.parent_path());
            fs::copy_file(file, target);
            if (std::distance(relative.begin(), relative.end()) == 2) sessions.push_back(target);
        }
        return sessions;
    }

    nlohmann::json settings() const {
        std::string text = readFile(config / "brinquell" / "settings.json");
        return text.empty() ? nlohmann::json() : nlohmann::json::parse(text);
    }
};

bool isWholeSecondUtc(const std::string& s) {
    if (s.size() != 20) return false;
    const char* shape = "dddd-dd-ddTdd:dd:ddZ";
    for (std::size_t i = 0; i < 20; ++i) {
        if (shape[i] == 'd' ? (s[i] < '0' || s[i] > '9') : s[i] != shape[i]) return false;
    }
    return true;
}

TEST_F(ArchiveModeFixture, APassArchivesAndCopiesEverySessionAndASecondPassCopiesNothingNew) {
    if (!test::hasCorpus()) GTEST_SKIP() << "no corpus";
    // The corpus's projects folder: 8 session files, of which 6 give a conversation (one holds
    // only a summary, one only file snapshots).
    auto files = copyCorpus();
    ASSERT_EQ(files.size(), 8u);
    fs::create_directories(codeArchive);
    writeFile(codeArchive / "stop-request", "");  // left behind by a window that crashed

    auto first = pass();
    ASSERT_EQ(first.status, 0) << first.err;
    auto line = parseLine(first.out);
    ASSERT_TRUE(line) << first.out;
    EXPECT_EQ(line->sessions, 6);
    EXPECT_EQ(line->copied, 8);
    EXPECT_EQ(line->failed, 0);
    EXPECT_FALSE(line->stopped);
    EXPECT_FALSE(fs::exists(codeArchive / "stop-request"));

    // Each copy is the session file as raw DEFLATE.
    for (const auto& file : files) {
        fs::path copy = raw / RawArchive::copyName(file);
        ASSERT_TRUE(fs::exists(copy)) << copy;
        EXPECT_EQ(RawArchive::decompress(readFile(copy)), readFile(file)) << file;
    }

    // The manifest: compact, keys sorted at both levels, dates in whole seconds, UTC.
    std::string manifestText = readFile(raw / "manifest.json");
    auto manifest = nlohmann::json::parse(manifestText);
    EXPECT_EQ(manifest.dump(), manifestText);
    ASSERT_EQ(manifest.size(), files.size());
    for (const auto& file : files) {
        const auto& e = manifest.at(file.string());
        EXPECT_EQ(e.at("source"), file.string());
        EXPECT_EQ(e.at("size"), fs::file_size(file));
        EXPECT_EQ(e.at("file"), RawArchive::copyName(file));
        std::string modified = e.at("modified");
        EXPECT_TRUE(isWholeSecondUtc(modified)) << modified;
        EXPECT_EQ(modified, statFile(file)->modified.iso8601());
    }

    auto s = settings();
    ASSERT_TRUE(s.contains("backgroundArchiveLastRun"));
    EXPECT_TRUE(s["backgroundArchiveLastRun"].is_number());
    EXPECT_NEAR(s["backgroundArchiveLastRun"].get<double>(), Date::now().seconds, 600);
    EXPECT_EQ(s["backgroundArchiveLastResult"], line->text);

    auto second = pass();
    ASSERT_EQ(second.status, 0);
    auto again = parseLine(second.out);
    ASSERT_TRUE(again) << second.out;
    EXPECT_EQ(again->sessions, line->sessions);
    EXPECT_EQ(again->copied, 0);
    EXPECT_EQ(again->failed, 0);
    EXPECT_EQ(readFile(raw / "manifest.json"), manifestText);
}

TEST_F(ArchiveModeFixture, WhileAWindowHoldsTheLockThePassChangesNothing) {
    fs::create_directories(projects / "p");
    writeFile(projects / "p" / "s.jsonl", R"({"type":"user","message":{"role":"user","content":"Hallo"}})" "\n");
    fs::create_directories(codeArchive);
    auto window = files::FileLock::open(codeArchive / "gui.lock");
    ASSERT_TRUE(window && window->tryLock(files::FileLock::Mode::shared));

    auto before = [&] {
        std::vector<std::string> names;
        for (auto& e : fs::recursive_directory_iterator(tmp.path())) names.push_back(e.path().string());
        std::sort(names.begin(), names.end());
        return names;
    }();
    auto result = pass();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "Brinquell läuft; die App sichert selbst.\n");
    std::vector<std::string> after;
    for (auto& e : fs::recursive_directory_iterator(tmp.path())) after.push_back(e.path().string());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

TEST_F(ArchiveModeFixture, WhileAnotherPassHoldsTheLockThePassSaysSo) {
    fs::create_directories(codeArchive);
    auto other = files::FileLock::open(codeArchive / "gui.lock");
    ASSERT_TRUE(other && other->tryLock(files::FileLock::Mode::exclusive));
    auto result = pass();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "Ein anderer Archivierungslauf läuft bereits.\n");
    EXPECT_FALSE(fs::exists(config / "brinquell" / "settings.json"));
}

TEST_F(ArchiveModeFixture, ASessionThatCouldNotBeReadIsReadByTheNextPass) {
    fs::path file = projects / "p" / "s.jsonl";
    writeFile(file, test::sessionUserLine("u1", "Hallo") + test::sessionAssistantLine("a1", "Antwort"));
    ::chmod(file.c_str(), 0);
    // Root reads everything; without these two capabilities the file's mode holds for it too.
    const fs::path setpriv = "/usr/bin/setpriv";
    if (!fs::exists(setpriv)) GTEST_SKIP() << "no setpriv";
    auto denied = test::runProcess(
        {setpriv.string(), "--bounding-set=-dac_override,-dac_read_search", test::brinquellExe().string(), "--archive"},
        env());
    if (denied.out.rfind("0 Sessions im Archiv, 0 Rohdateien neu gesichert, 1 Fehler", 0) != 0)
        GTEST_SKIP() << "cannot keep this process from reading the file: " << denied.out << denied.err;
    EXPECT_EQ(denied.status, 1);   // the line counts an error

    // Readable again, with the same size and date: a read error was no result.
    ::chmod(file.c_str(), 0644);
    auto again = pass();
    ASSERT_EQ(again.status, 0) << again.err;
    auto line = parseLine(again.out);
    ASSERT_TRUE(line) << again.out;
    EXPECT_EQ(line->sessions, 1);
    EXPECT_EQ(line->copied, 1);
    EXPECT_EQ(line->failed, 0);
}

// A full disk: cache files and manifests that could not be written are errors of the pass,
// counted in its line and its stored result, and its exit status says so.
TEST_F(ArchiveModeFixture, WritesThatFailAreErrorsOfThePass) {
    struct Case {
        fs::path failing;
        long failed;   // cache files and manifest, or the raw manifest
    };
    for (const Case& c : {Case{codeArchive, 3}, Case{raw, 1}}) {
        fs::remove_all(data);
        fs::create_directories(raw);
        writeFile(projects / "p" / "a.jsonl", test::sessionUserLine("u1", "Hallo") + test::sessionAssistantLine("a1", "Antwort"));
        writeFile(projects / "p" / "b.jsonl", test::sessionUserLine("u2", "Servus") + test::sessionAssistantLine("a2", "Antwort"));
        auto environment = env();
        environment.push_back("BRINQUELL_TEST_FAIL_WRITES=" + c.failing.string());
        auto result = test::runProcess({test::brinquellExe().string(), "--archive"}, environment);
        EXPECT_EQ(result.status, 1) << c.failing << result.out << result.err;
        auto line = parseLine(result.out);
        ASSERT_TRUE(line) << result.out;
        EXPECT_EQ(line->failed, c.failed) << c.failing;
        EXPECT_EQ(settings()["backgroundArchiveLastResult"], line->text);
    }
    // Nothing failing: exit status 0.
    fs::remove_all(data);
    auto clean = pass();
    EXPECT_EQ(clean.status, 0) << clean.out << clean.err;
}

TEST_F(ArchiveModeFixture, APassRemovesTheTemporaryFilesAKilledPassLeftBehind) {
    fs::create_directories(raw);
    fs::create_directories(codeArchive / "images");
    const std::vector<fs::path> stale = {
        raw / ".p__s.jsonl.zlib.0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0.tmp",
        raw / ".manifest.json.tmp-4242-7-0123456789abcdef",
        codeArchive / ".manifest.json.tmp-4242-8-fedcba9876543210",
        codeArchive / ".code_s.json.tmp-17-0-00000000000000ff",
        codeArchive / "images" / ".ab12.png.tmp-17-1-00000000000000aa",
    };
    // Files of other names, even near ones, are not ours to remove.
    const std::vector<fs::path> kept = {
        raw / ".p__s.jsonl.zlib.not-a-uuid.tmp",
        raw / "p__s.jsonl.zlib",
        codeArchive / ".manifest.json.tmp-x",
        codeArchive / "notes.tmp-1-2-0123456789abcdef",
    };
    for (const auto& f : stale) writeFile(f, std::string(1000, 'x'));
    for (const auto& f : kept) writeFile(f, "kept");

    auto result = pass();
    ASSERT_EQ(result.status, 0) << result.err;
    ASSERT_TRUE(parseLine(result.out)) << result.out;
    for (const auto& f : stale) EXPECT_FALSE(fs::exists(f)) << f;
    for (const auto& f : kept) EXPECT_TRUE(fs::exists(f)) << f;
}

// A session that lives only in the archive never vanishes because its cache file was damaged:
// the pass rebuilds the cache from the newest raw copy, and where no raw copy can be read it
// counts an error and keeps the session's entry. Another session's cache in its place, or a
// link to it, is damage too: neither session is hidden, and no text shows under two ids.
TEST_F(ArchiveModeFixture, ADamagedCacheOfAnArchivedSessionIsRebuiltFromItsRawCopy) {
    const std::string id = "a1b2c3d4-0000-4000-8000-000000000001";
    const std::string otherId = "e5f6a7b8-0000-4000-8000-000000000002";
    const fs::path file = projects / "p" / (id + ".jsonl");
    const fs::path otherFile = projects / "p" / (otherId + ".jsonl");
    const fs::path cache = codeArchive / ("code_" + id + ".json");
    const fs::path otherCache = codeArchive / ("code_" + otherId + ".json");
    // What stood in the cache's place is set aside, named on the error output and counted as an
    // error once; a cache that is simply gone is no error.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
        bool setAside = true;
    };
    const std::vector<Case> cases = {
        {"cut short", [](const fs::path& f) { std::string t = readFile(f); writeFile(f, t.substr(0, t.size() / 2)); }},
        {"empty", [](const fs::path& f) { writeFile(f, ""); }},
        {"garbage", [](const fs::path& f) { writeFile(f, "\x01\x02 kein JSON \xff"); }},
        {"folder", [](const fs::path& f) { fs::remove(f); fs::create_directories(f / "inner"); }},
        {"fifo", [](const fs::path& f) { fs::remove(f); ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"dangling link", [&](const fs::path& f) { fs::remove(f); fs::create_symlink(tmp / "nowhere", f); }},
        {"gone", [](const fs::path& f) { fs::remove(f); }, false},
        {"another session's cache", [&](const fs::path& f) { fs::copy_file(otherCache, f, fs::copy_options::overwrite_existing); }},
        {"a link to another session's cache", [&](const fs::path& f) { fs::remove(f); fs::create_symlink(otherCache, f); }},
    };
    const auto exe = test::brinquellExe().string();
    auto archiveSessions = [&] {
        fs::remove_all(data);
        fs::remove_all(projects);
        writeFile(file, test::sessionUserLine("u1", "Kolibriflug im Garten") + test::sessionAssistantLine("a1", "Antwort"));
        writeFile(otherFile, test::sessionUserLine("u2", "Zaunkönig am Zaun") + test::sessionAssistantLine("a2", "Antwort"));
        auto first = pass();
        ASSERT_EQ(first.status, 0) << first.out << first.err;
        ASSERT_TRUE(fs::exists(cache));
        fs::remove(file);  // Claude Code's cleanup
        fs::remove(otherFile);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        archiveSessions();
        c.damage(cache);
        auto second = pass();
        EXPECT_EQ(second.status, c.setAside ? 1 : 0) << second.out << second.err;
        auto line = parseLine(second.out);
        ASSERT_TRUE(line) << second.out;
        EXPECT_EQ(line->sessions, 2);
        EXPECT_EQ(line->failed, c.setAside ? 1 : 0);
        EXPECT_EQ(second.err.find("„" + cache.filename().string() + "“ ließ sich nicht lesen und wurde als „" +
                                  cache.string() + ".unreadable-") == 0,
                  c.setAside)
            << second.err;
        // Every reader of the archive finds each session again, under its own id alone.
        for (const auto& [session, words, notFor] :
             {std::tuple{id, "Kolibriflug", otherId}, std::tuple{otherId, "Zaunkönig", id}}) {
            auto found = test::runProcess({exe, "--cli", "suche", words}, env());
            EXPECT_NE(found.out.find(session.substr(0, 8)), std::string::npos) << found.out << found.err;
            EXPECT_EQ(found.out.find(notFor.substr(0, 8)), std::string::npos) << found.out;
            auto history = test::runProcess({exe, "--cli", "verlauf", session.substr(0, 8)}, env());
            EXPECT_EQ(history.status, 0) << history.err;
            EXPECT_NE(history.out.find(words), std::string::npos) << history.out << history.err;
        }
        EXPECT_FALSE(fs::is_symlink(cache));
        // A third pass finds everything in order.
        auto third = pass();
        auto again = parseLine(third.out);
        ASSERT_TRUE(again) << third.out;
        EXPECT_EQ(again->sessions, 2);
        EXPECT_EQ(again->failed, 0);
    }

    // No raw copy that can be read: an error, and the entry stays for a later repair.
    archiveSessions();
    fs::remove(cache);
    for (const auto& copy : fs::directory_iterator(raw))
        if (copy.path().extension() == ".zlib") writeFile(copy.path(), "kein DEFLATE");
    auto lost = pass();
    EXPECT_EQ(lost.status, 1) << lost.out << lost.err;
    auto line = parseLine(lost.out);
    ASSERT_TRUE(line) << lost.out;
    EXPECT_EQ(line->sessions, 1);
    EXPECT_EQ(line->failed, 1);
    EXPECT_NE(readFile(codeArchive / "manifest.json").find(file.string()), std::string::npos);
}

// Own files in the archive that are no files (a FIFO, a link to /dev/zero) or far larger than
// they can be (sparse: no room on the disk, but a reader would hold all of it): nothing waits or
// reads them whole. The commands pass them over and say so; the pass sets each aside, names it
// and counts it as an error, brings back what it held from the other files, and the next pass
// finds everything in order.
TEST_F(ArchiveModeFixture, OwnFilesThatAreNoFilesOrFarTooLargeAreSetAsideAndCounted) {
    const std::string id = "a1b2c3d4-0000-4000-8000-000000000001";
    const std::string otherId = "e5f6a7b8-0000-4000-8000-000000000002";
    const fs::path file = projects / "p" / (id + ".jsonl");
    const fs::path cache = codeArchive / ("code_" + id + ".json");
    const fs::path manifest = codeArchive / "manifest.json";
    const fs::path rawManifest = raw / "manifest.json";
    const auto exe = test::brinquellExe().string();
    auto run = [&](std::vector<std::string> argv) {
        argv.insert(argv.begin(), exe);
        return test::runProcess(argv, env());
    };
    using Damage = std::function<void(const fs::path&)>;
    const Damage fifo = [](const fs::path& f) { fs::remove(f); ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); };
    const Damage zero = [](const fs::path& f) { fs::remove(f); fs::create_symlink("/dev/zero", f); };
    // Far beyond what the small session's cache, or any manifest, can hold.
    const Damage giant = [](const fs::path& f) { fs::resize_file(f, std::uintmax_t{1} << 30); };
    struct Case {
        const char* name;
        fs::path target;
        Damage damage;
        bool metByCommands;  // the commands read it (the raw backup's manifest they need not)
    };
    const std::vector<Case> cases = {
        {"cache: fifo", cache, fifo, true},
        {"cache: link to /dev/zero", cache, zero, true},
        {"cache: sparse giant", cache, giant, true},
        {"manifest: fifo", manifest, fifo, true},
        {"manifest: link to /dev/zero", manifest, zero, true},
        {"manifest: sparse giant", manifest, giant, true},
        {"raw manifest: fifo", rawManifest, fifo, false},
        {"raw manifest: link to /dev/zero", rawManifest, zero, false},
        {"raw manifest: sparse giant", rawManifest, giant, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data);
        fs::remove_all(projects);
        writeFile(file, test::sessionUserLine("u1", "Kolibriflug im Garten") + test::sessionAssistantLine("a1", "Antwort"));
        writeFile(projects / "p" / (otherId + ".jsonl"),
                  test::sessionUserLine("u2", "Zaunkönig am Zaun") + test::sessionAssistantLine("a2", "Antwort"));
        ASSERT_EQ(pass().status, 0);
        fs::remove(file);  // only in the archive now, beside a live session
        c.damage(c.target);

        auto found = run({"--cli", "suche", "Antwort"});
        EXPECT_EQ(found.status, 0) << found.err;
        EXPECT_NE(found.out.find(otherId.substr(0, 8)), std::string::npos) << found.out;
        if (c.metByCommands) {
            EXPECT_NE(found.err.find("Übergangen: „" + c.target.string() + "“ im Archiv ist "), std::string::npos)
                << found.err;
            // The history of the session whose cache it is, or of any when it is the manifest.
            auto history = run({"--cli", "verlauf", (c.target == cache ? id : otherId).substr(0, 8)});
            EXPECT_NE(history.err.find("Übergangen: „" + c.target.string() + "“"), std::string::npos) << history.err;
        } else {
            EXPECT_NE(found.out.find(id.substr(0, 8)), std::string::npos) << found.out;
        }

        auto second = run({"--archive"});
        EXPECT_EQ(second.status, 1) << second.out << second.err;
        auto line = parseLine(second.out);
        ASSERT_TRUE(line) << second.out << second.err;
        EXPECT_EQ(line->sessions, 2);
        EXPECT_EQ(line->failed, 1);
        const std::string named = "„" + c.target.filename().string() + "“ ließ sich nicht lesen und wurde als „" +
                                  c.target.string() + ".unreadable-";
        EXPECT_EQ(second.err.find(named), 0u) << second.err;
        std::size_t aside = 0;
        for (const auto& e : fs::directory_iterator(c.target.parent_path()))
            aside += e.path().filename().string().rfind(c.target.filename().string() + ".unreadable-", 0) == 0;
        EXPECT_EQ(aside, 1u);

        auto third = run({"--archive"});
        EXPECT_EQ(third.status, 0) << third.out << third.err;
        auto again = parseLine(third.out);
        ASSERT_TRUE(again) << third.out;
        EXPECT_EQ(again->sessions, 2);
        EXPECT_EQ(again->failed, 0);
        auto after = run({"--cli", "suche", "Kolibriflug"});
        EXPECT_NE(after.out.find(id.substr(0, 8)), std::string::npos) << after.out << after.err;
    }
}

// A manifest entry whose conversation id is not its session's (one no session has, or another
// conversation's with a copy of this session's cache under that name, or none at all) hides
// nothing: the commands find the archived session under its own id before any pass, and the
// pass puts the right id back without counting an error.
TEST_F(ArchiveModeFixture, AManifestEntryWithAWrongIdHidesNoSession) {
    const std::string id = "a1b2c3d4-0000-4000-8000-000000000001";
    const std::string otherId = "e5f6a7b8-0000-4000-8000-000000000002";
    const fs::path file = projects / "p" / (id + ".jsonl");
    const fs::path manifest = codeArchive / "manifest.json";
    const fs::path cache = codeArchive / ("code_" + id + ".json");
    const auto exe = test::brinquellExe().string();
    struct Case {
        const char* name;
        std::optional<std::string> conversationId;
        std::optional<fs::path> copyOfCache;  // where a copy of the session's cache is put
    };
    const std::vector<Case> cases = {
        {"an id no session has", "zzz", std::nullopt},
        {"a claude.ai id with a copy of the cache under its name", "claude:zzz", codeArchive / "claude_zzz.json"},
        {"another session's id", "code:" + otherId, std::nullopt},
        {"no id", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data);
        fs::remove_all(projects);
        writeFile(file,
                  test::sessionUserLine("u1", "Kolibriflug im Garten") + test::sessionAssistantLine("a1", "Antwort"));
        writeFile(projects / "p" / (otherId + ".jsonl"),
                  test::sessionUserLine("u2", "Zaunkönig am Zaun") + test::sessionAssistantLine("a2", "Antwort"));
        ASSERT_EQ(pass().status, 0);
        fs::remove(file);
        auto entries = nlohmann::json::parse(readFile(manifest));
        ASSERT_TRUE(entries.contains(file.string()));
        if (c.conversationId) entries[file.string()]["conversationId"] = *c.conversationId;
        else entries[file.string()].erase("conversationId");
        writeFile(manifest, entries.dump());
        if (c.copyOfCache) fs::copy_file(cache, *c.copyOfCache);

        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "before a pass" : "after a pass");
            auto found = test::runProcess({exe, "--cli", "suche", "Kolibriflug"}, env());
            EXPECT_NE(found.out.find(id.substr(0, 8)), std::string::npos) << found.out << found.err;
            EXPECT_NE(found.out.find("archiviert"), std::string::npos) << found.out;
            auto history = test::runProcess({exe, "--cli", "verlauf", id.substr(0, 8)}, env());
            EXPECT_EQ(history.status, 0) << history.err;
            EXPECT_NE(history.out.find("Kolibriflug"), std::string::npos) << history.out << history.err;
            if (round == 1) break;
            auto repaired = pass();
            EXPECT_EQ(repaired.status, 0) << repaired.out << repaired.err;
            auto line = parseLine(repaired.out);
            ASSERT_TRUE(line) << repaired.out;
            EXPECT_EQ(line->sessions, 2);
            EXPECT_EQ(line->failed, 0);
            EXPECT_EQ(nlohmann::json::parse(readFile(manifest))[file.string()]["conversationId"], "code:" + id);
        }
    }
}

TEST_F(ArchiveModeFixture, ADataFolderThatCannotBeMadeIsNamedAndFails) {
    writeFile(tmp / "blocker", "a file where a folder should be");
    auto env = this->env();
    fs::path wanted = tmp / "blocker" / "data";
    for (auto& e : env)
        if (e.rfind("BRINQUELL_DATA_DIR=", 0) == 0) e = "BRINQUELL_DATA_DIR=" + wanted.string();
    auto result = test::runProcess({test::brinquellExe().string(), "--archive"}, env);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Der Datenordner lässt sich nicht anlegen: " + wanted.string() + "\n");
    EXPECT_FALSE(fs::exists(config / "brinquell" / "settings.json"));
}

// A settings file that does not decode, one far too large to be real (which is not even read),
// or something that is no file at all in its place (a FIFO, which no reader may wait on, or a
// link to a device) is kept aside by the pass, named once on its error output and counted as an
// error; the pass runs with the defaults and the next pass finds everything in order.
TEST_F(ArchiveModeFixture, DamagedSettingsAreKeptAsideAndReportedOnce) {
    const fs::path file = config / "brinquell" / "settings.json";
    struct Case {
        const char* name;
        std::function<void()> damage;
    };
    const std::vector<Case> cases = {
        {"does not decode", [&] { writeFile(file, R"({"rawBackupMode":"off")"); }},
        // Sparse: it takes no room on the disk, but a reader would hold all of it.
        {"far too large", [&] { writeFile(file, R"({"rawBackupMode":"off"})"); fs::resize_file(file, 64 << 20); }},
        {"a FIFO", [&] { fs::create_directories(file.parent_path()); ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [&] { fs::create_directories(file.parent_path()); fs::create_symlink("/dev/zero", file); }},
    };
    writeFile(projects / "p" / "s.jsonl", test::sessionUserLine("u1", "Hallo") + test::sessionAssistantLine("a1", "Antwort"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(config);
        fs::remove_all(data);
        c.damage();
        const auto type = fs::symlink_status(file).type();
        const auto size = type == fs::file_type::regular ? fs::file_size(file) : 0;
        auto first = pass();
        EXPECT_EQ(first.status, 1) << first.out << first.err;
        auto line = parseLine(first.out);
        ASSERT_TRUE(line) << first.out;
        EXPECT_EQ(line->failed, 1);
        EXPECT_EQ(line->copied, 1);  // the default mode, not the damaged file's "off"
        std::vector<fs::path> aside;
        for (const auto& e : fs::directory_iterator(file.parent_path()))
            if (e.path().filename().string().rfind("settings.json.unreadable-", 0) == 0) aside.push_back(e.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(fs::symlink_status(aside[0]).type(), type);
        if (type == fs::file_type::regular) {
            EXPECT_EQ(fs::file_size(aside[0]), size);
        }
        EXPECT_EQ(first.err, "„settings.json“ ließ sich nicht lesen und wurde als „" + aside[0].string() +
                                 "“ beiseitegelegt.\n");
        EXPECT_EQ(settings()["backgroundArchiveLastResult"], line->text);

        auto second = pass();
        EXPECT_EQ(second.status, 0) << second.out << second.err;
        EXPECT_EQ(second.err, "");
        auto again = parseLine(second.out);
        ASSERT_TRUE(again) << second.out;
        EXPECT_EQ(again->failed, 0);
    }
}

TEST_F(ArchiveModeFixture, ModeOffMakesNoRawFolder) {
    if (!test::hasCorpus()) GTEST_SKIP() << "no corpus";
    copyCorpus();
    writeFile(config / "brinquell" / "settings.json", R"({"rawBackupMode":"off"})");
    auto result = pass();
    ASSERT_EQ(result.status, 0);
    auto line = parseLine(result.out);
    ASSERT_TRUE(line) << result.out;
    EXPECT_EQ(line->copied, 0);
    EXPECT_EQ(line->failed, 0);
    EXPECT_FALSE(fs::exists(raw));
}

TEST_F(ArchiveModeFixture, AWindowStartingDuringAPassStopsItAndTakesOver) {
    const int count = 30;
    for (int i = 0; i < count; ++i)
        writeFile(projects / ("p" + std::to_string(i % 3)) / ("s" + std::to_string(i) + ".jsonl"),
                  R"({"type":"user","sessionId":"x","cwd":"/home/u/p","message":{"role":"user","content":"Frage"}})" "\n");
    fs::create_directories(codeArchive);

    // The pass holds still, with its lock taken and before its first file, until it is asked
    // to stop: the window below always comes during the pass, however busy the machine is.
    const fs::path held = tmp / "pass-held";
    auto environment = env();
    environment.push_back("BRINQUELL_TEST_HOLD_PASS=" + held.string());
    test::ProcessResult result;
    std::atomic<bool> passEnded{false};
    std::thread runner([&] {
        result = test::runProcess({test::brinquellExe().string(), "--archive"}, environment);
        passEnded = true;
    });
    while (!passEnded && !fs::exists(held)) std::this_thread::sleep_for(1ms);
    const bool caught = fs::exists(held);
    ArchiveLock::AppSide window;
    if (caught) window.acquire(codeArchive, 2400, 50ms);  // as long as it takes the pass to end
    runner.join();
    ASSERT_TRUE(caught) << result.out << result.err;

    ASSERT_EQ(result.status, 0) << result.err;
    auto line = parseLine(result.out);
    ASSERT_TRUE(line) << result.out;
    EXPECT_TRUE(line->stopped) << result.out;
    EXPECT_EQ(line->sessions, 0);
    EXPECT_EQ(line->copied, 0);
    EXPECT_TRUE(window.isLocked());
    EXPECT_FALSE(fs::exists(codeArchive / "stop-request"));
    EXPECT_EQ(settings()["backgroundArchiveLastResult"], line->text);
}

// Lines that hold `part`.
std::size_t linesWith(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++count;
    return count;
}

// A tool's text answer, from one request on the server's input.
std::string toolText(const test::ProcessResult& result) {
    auto answer = nlohmann::json::parse(result.out, nullptr, false);
    if (answer.is_discarded() || !answer.contains("result")) return "(no answer) " + result.out + result.err;
    return answer["result"]["content"][0]["text"].get<std::string>();
}

// A cache file of ours that cannot serve (far larger than its session can give, a FIFO, garbage
// of its size, another session's cache) is passed over, never its session: every reader, the
// commands and the MCP tools, reads a live session's file or an archived session's raw copy,
// finds the session's text and says in one note what it passed over and what it read instead.
// Only when nothing of a session can be read is the session named as left out. The notes come in
// one order, however the search's workers met the files.
TEST_F(ArchiveModeFixture, ACacheThatCannotServeHidesNoSession) {
    const std::string liveId = "a1b2c3d4-0000-4000-8000-000000000001";
    const std::string goneId = "e5f6a7b8-0000-4000-8000-000000000002";
    const std::string otherId = "c0ffee00-0000-4000-8000-000000000003";
    auto cacheOf = [&](const std::string& id) { return codeArchive / ("code_" + id + ".json"); };
    using Damage = std::function<void(const fs::path&)>;
    const Damage giant = [](const fs::path& f) { fs::resize_file(f, std::uintmax_t{100} << 20); };
    const Damage fifo = [](const fs::path& f) {
        fs::remove(f);
        ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
    };
    const Damage garbage = [](const fs::path& f) {
        std::string bytes(fs::file_size(f), '\0');
        std::uint32_t state = 7;
        for (auto& b : bytes) b = static_cast<char>((state = state * 1664525u + 1013904223u) >> 24);
        writeFile(f, bytes);
    };
    const Damage another = [&](const fs::path& f) {
        fs::copy_file(cacheOf(otherId), f, fs::copy_options::overwrite_existing);
    };
    const std::vector<std::pair<const char*, Damage>> damages = {{"100 MB", giant},
                                                                 {"fifo", fifo},
                                                                 {"garbage", garbage},
                                                                 {"another session's", another}};
    struct Target {
        const char* name;
        std::string id;
        std::string word;
        std::string instead;  // the note's German and English ends
        std::string insteadEnglish;
    };
    const Target targets[] = {
        {"live", liveId, "Kolibriflug", "; gelesen wurde die Sessiondatei „", "; read the session file \""},
        {"archived only", goneId, "Zaunkoenigruf", "; gelesen wurde die Rohkopie „", "; read the raw copy \""},
    };
    const auto exe = test::brinquellExe().string();
    auto run = [&](std::vector<std::string> argv, const std::string& input = {}) {
        argv.insert(argv.begin(), exe);
        return test::runProcess(argv, env(), input);
    };
    auto tool = [&](const char* name, const nlohmann::json& arguments) {
        const nlohmann::json call = {{"jsonrpc", "2.0"},
                                     {"id", 1},
                                     {"method", "tools/call"},
                                     {"params", {{"name", name}, {"arguments", arguments}}}};
        return toolText(run({"--mcp"}, call.dump() + "\n"));
    };
    auto archiveThree = [&] {
        fs::remove_all(data);
        fs::remove_all(projects);
        writeFile(projects / "p" / (liveId + ".jsonl"),
                  test::sessionUserLine("u1", "Kolibriflug im Garten") + test::sessionAssistantLine("a1", "Antwort"));
        writeFile(projects / "p" / (goneId + ".jsonl"),
                  test::sessionUserLine("u2", "Zaunkoenigruf am Zaun") + test::sessionAssistantLine("a2", "Antwort"));
        writeFile(projects / "p" / (otherId + ".jsonl"),
                  test::sessionUserLine("u3", "Meisenknoedel im Winter") + test::sessionAssistantLine("a3", "Antwort"));
        auto first = pass();
        ASSERT_EQ(first.status, 0) << first.out << first.err;
        fs::remove(projects / "p" / (goneId + ".jsonl"));  // only in the archive now
    };

    for (const auto& target : targets) {
        for (const auto& [name, damage] : damages) {
            SCOPED_TRACE(std::string(target.name) + ", " + name);
            archiveThree();
            const fs::path cache = cacheOf(target.id);
            damage(cache);
            const std::string note = "Übergangen: „" + cache.string() + "“ im Archiv ";
            const std::string english = "[Not read: \"" + cache.string() + "\" in the archive ";
            const std::string shortId = target.id.substr(0, 8);

            auto found = run({"--cli", "suche", target.word});
            EXPECT_EQ(found.status, 0);
            EXPECT_NE(found.out.find("1 Treffer in 1 Sessions"), std::string::npos) << found.out << found.err;
            EXPECT_NE(found.out.find(target.id), std::string::npos) << found.out;
            EXPECT_EQ(linesWith(found.err, note), 1u) << found.err;
            EXPECT_NE(found.err.find(target.instead), std::string::npos) << found.err;

            auto history = run({"--cli", "verlauf", shortId});
            EXPECT_EQ(history.status, 0) << history.err;
            EXPECT_NE(history.out.find("# " + target.word), std::string::npos) << history.out;
            EXPECT_NE(history.out.find(" · 1 echte Aufträge"), std::string::npos) << history.out;
            EXPECT_EQ(linesWith(history.err, note), 1u) << history.err;

            auto chain = run({"--cli", "kette", shortId});
            EXPECT_EQ(chain.status, 0) << chain.err;
            EXPECT_NE(chain.out.find(target.word), std::string::npos) << chain.out;
            EXPECT_EQ(linesWith(chain.err, note), 1u) << chain.err;

            const std::string searched = tool("search_sessions", {{"query", target.word}});
            EXPECT_NE(searched.find(target.id), std::string::npos) << searched;
            EXPECT_EQ(linesWith(searched, english), 1u) << searched;
            EXPECT_NE(searched.find(target.insteadEnglish), std::string::npos) << searched;
            const std::string read = tool("read_session", {{"id", shortId}});
            EXPECT_NE(read.find(target.word), std::string::npos) << read;
            EXPECT_EQ(read.find("This session has no real prompts."), std::string::npos) << read;
            EXPECT_EQ(linesWith(read, english), 1u) << read;
            const std::string report = tool("session_chain", {{"id", shortId}});
            EXPECT_NE(report.find(target.word), std::string::npos) << report;
            EXPECT_EQ(linesWith(report, english), 1u) << report;
        }
    }

    // Three caches damaged at once: every run names them in the same order, by name.
    archiveThree();
    garbage(cacheOf(liveId));
    fifo(cacheOf(goneId));
    giant(cacheOf(otherId));
    std::string notes;
    for (int round = 0; round < 4; ++round) {
        auto found = run({"--cli", "suche", "Antwort"});
        EXPECT_EQ(found.status, 0) << found.err;
        EXPECT_NE(found.out.find("3 Treffer in 3 Sessions"), std::string::npos) << found.out << found.err;
        const std::string passed = found.err.substr(found.err.find('\n') + 1);  // after the progress note
        EXPECT_EQ(linesWith(passed, "Übergangen: "), 3u) << passed;
        if (round == 0) notes = passed;
        EXPECT_EQ(passed, notes);
    }
    EXPECT_LT(notes.find(cacheOf(liveId).string()), notes.find(cacheOf(otherId).string()));
    EXPECT_LT(notes.find(cacheOf(otherId).string()), notes.find(cacheOf(goneId).string()));

    // The manifest no file: the archived session is still found by its cache file's name, and the
    // chain says what it passed over.
    archiveThree();
    fifo(codeArchive / "manifest.json");
    const std::string report = tool("session_chain", {{"id", goneId.substr(0, 8)}});
    EXPECT_NE(report.find("Zaunkoenigruf"), std::string::npos) << report;
    EXPECT_NE(report.find("[Not read: \"" + (codeArchive / "manifest.json").string() +
                          "\" in the archive is no regular file.]"),
              std::string::npos)
        << report;
    auto chain = run({"--cli", "kette", goneId.substr(0, 8)});
    EXPECT_EQ(chain.status, 0) << chain.err;
    EXPECT_NE(chain.err.find("Übergangen: „" + (codeArchive / "manifest.json").string() +
                             "“ im Archiv ist keine gewöhnliche Datei."),
              std::string::npos)
        << chain.err;

    // Nothing of the archived session left to read: it is named as left out.
    archiveThree();
    garbage(cacheOf(goneId));
    for (const auto& copy : fs::directory_iterator(raw))
        if (copy.path().extension() == ".zlib") writeFile(copy.path(), "kein DEFLATE");
    auto lost = run({"--cli", "suche", "Zaunkoenigruf"});
    EXPECT_EQ(lost.status, 0);
    EXPECT_NE(lost.out.find("0 Treffer"), std::string::npos) << lost.out;
    EXPECT_NE(lost.err.find("Übergangen: „" + cacheOf(goneId).string() +
                            "“ im Archiv lässt sich nicht lesen; von der Session „cli:" + goneId +
                            "“ ist nichts lesbar."),
              std::string::npos)
        << lost.err;
}

// Every error the pass counts is named on a line of its own on the error stream, in one order:
// an entry whose session nothing gives back (its file gone and its id another live session's,
// or an id no file can carry), and the files it could not write in a folder it may not write.
TEST_F(ArchiveModeFixture, EveryErrorOfThePassIsNamed) {
    const std::string id = "a1b2c3d4-0000-4000-8000-000000000001";
    const fs::path manifest = codeArchive / "manifest.json";
    auto start = [&] {
        fs::remove_all(data);
        fs::remove_all(projects);
        writeFile(projects / "p" / (id + ".jsonl"),
                  test::sessionUserLine("u1", "Kolibriflug im Garten") + test::sessionAssistantLine("a1", "Antwort"));
        auto first = pass();
        ASSERT_EQ(first.status, 0) << first.out << first.err;
    };
    // Entries of vanished paths, each with the conversation id given.
    auto addEntries = [&](const std::vector<std::pair<std::string, std::string>>& entries) {
        auto all = nlohmann::json::parse(readFile(manifest));
        for (const auto& [name, conversation] : entries) {
            const std::string path = (projects / "p" / name).string();
            all[path] = {
                {"path", path}, {"modified", 1.0}, {"size", 10}, {"conversationId", conversation}, {"version", 3}};
        }
        writeFile(manifest, all.dump());
    };
    auto expectNamed = [&](const test::ProcessResult& result, long failed) {
        EXPECT_EQ(result.status, 1) << result.out << result.err;
        auto line = parseLine(result.out);
        ASSERT_TRUE(line) << result.out;
        EXPECT_EQ(line->failed, failed);
        EXPECT_EQ(linesWith(result.err, "\n"), static_cast<std::size_t>(failed)) << result.err;
        EXPECT_EQ(linesWith(result.err, "„"), static_cast<std::size_t>(failed)) << result.err;
    };

    {
        SCOPED_TRACE("a vanished entry with another live session's id");
        start();
        addEntries({{"gone.jsonl", "code:" + id}});
        auto result = pass();
        expectNamed(result, 1);
        EXPECT_EQ(result.err, "Von der Session „" + (projects / "p" / "gone.jsonl").string() +
                                  "“ ließ sich weder die Archivkopie noch eine Rohkopie lesen; ihr Eintrag bleibt.\n");
    }
    {
        SCOPED_TRACE("damaged ids");
        start();
        addEntries({{"v1.jsonl", "code:../../x"},
                    {"v2.jsonl", std::string("code:a\0b", 8)},
                    {"v3.jsonl", "code:" + std::string(10000, 'z')},
                    {"v4.jsonl", "../evil"}});
        auto result = pass();
        expectNamed(result, 4);
        for (const char* name : {"v1", "v2", "v3", "v4"})
            EXPECT_NE(result.err.find((projects / "p" / name).string() + ".jsonl“"), std::string::npos) << result.err;
        // The same damage, said the same way again.
        auto again = pass();
        EXPECT_EQ(again.err, result.err);
    }
    {
        SCOPED_TRACE("an archive folder the pass may not write");
        start();
        writeFile(projects / "p" / "neu.jsonl",
                  test::sessionUserLine("u2", "Neu") + test::sessionAssistantLine("a2", "Antwort"));
        ::chmod(codeArchive.c_str(), 0555);
        // Root writes everywhere; without this capability the folder's mode holds for it too.
        const fs::path setpriv = "/usr/bin/setpriv";
        if (!fs::exists(setpriv)) GTEST_SKIP() << "no setpriv";
        auto result = test::runProcess({setpriv.string(), "--bounding-set=-dac_override,-dac_read_search",
                                        test::brinquellExe().string(), "--archive"},
                                       env());
        ::chmod(codeArchive.c_str(), 0755);
        auto line = parseLine(result.out);
        if (!line || line->failed == 0)
            GTEST_SKIP() << "cannot keep this process from writing: " << result.out << result.err;
        expectNamed(result, 2);
        EXPECT_NE(result.err.find("„" + (codeArchive / "code_neu.json").string() + "“ ließ sich nicht schreiben: "),
                  std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find("„" + manifest.string() + "“ ließ sich nicht schreiben: "), std::string::npos)
            << result.err;
    }
}

}  // namespace
}  // namespace brinquell
