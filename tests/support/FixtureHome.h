#pragma once

// A throw-away home with everything the session index reads: the desktop app's session records,
// live session files under ~/.claude/projects and the conversation archive (cache files and
// manifest), plus handover files. Tests build their own scenes with the builder methods, or take
// the standard scene of `populateStandard`, and extend either.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Date.h"
#include "sessions/SessionIndex.h"

namespace brinquell::test {

// The lines of one Claude Code session file, written in order. Every line gets a timestamp from
// a clock that moves on one minute per line unless a date is given.
class SessionLines {
public:
    explicit SessionLines(Date start = Date::fromUnix(1767225600));   // 2026-01-01T00:00:00Z

    // A typed prompt (a string "content").
    SessionLines& user(const std::string& text, std::optional<Date> at = std::nullopt);
    // A prompt whose "content" is the given JSON array text, e.g. text and image blocks.
    SessionLines& userBlocks(const std::string& contentJson, std::optional<Date> at = std::nullopt);
    // A "user" line that carries a tool result only.
    SessionLines& toolResult(const std::string& toolUseId, const std::string& output);
    // A "user" line marked "isMeta".
    SessionLines& meta(const std::string& text);
    // A prompt sent by a scheduled task named `name`.
    SessionLines& scheduled(const std::string& name, const std::string& text, std::optional<Date> at = std::nullopt);
    // Claude's answer: one text block per entry of `texts`.
    SessionLines& assistant(const std::vector<std::string>& texts, std::optional<Date> at = std::nullopt);
    SessionLines& assistant(const std::string& text, std::optional<Date> at = std::nullopt);
    // A "derived-from" line: (via, id) pairs.
    SessionLines& derivedFrom(const std::vector<std::pair<std::string, std::string>>& sessions);
    // Any line as it stands (without its line feed; one is added).
    SessionLines& raw(const std::string& line);

    // The file's bytes; each line ends with a line feed.
    const std::string& bytes() const { return bytes_; }
    std::size_t lineCount() const { return lines_; }

private:
    Date next(std::optional<Date> at);
    std::string uuid();
    void add(const std::string& line);

    std::string bytes_;
    Date clock_;
    std::size_t lines_ = 0;
};

// One desktop-app record; absent fields are left out of the file.
struct AppRecord {
    std::string sessionId;                                  // "local_…"
    std::optional<std::string> cliSessionId;
    std::vector<std::string> priorCliSessionIds;            // written only when not empty
    std::optional<std::string> title;
    std::optional<bool> isArchived;
    std::optional<std::string> cwd;
    std::optional<double> createdAt;                        // milliseconds since 1970
    std::optional<double> lastActivityAt;
    std::optional<std::string> spawnedFrom;                 // written as {"sessionId": …}
    std::optional<std::string> forkedFromSessionId;
    std::string extraJson;                                  // more members, e.g. "\"x\":1"
};

class FixtureHome {
public:
    // Creates home, config and data folders below `base`.
    explicit FixtureHome(std::filesystem::path base);

    std::filesystem::path base, home, config, data;

    std::filesystem::path projects() const { return home / ".claude" / "projects"; }
    std::filesystem::path appSessionsRoot() const { return config / "Claude" / "claude-code-sessions"; }
    std::filesystem::path cacheDir() const { return data / "code-archive"; }
    SessionIndex::Paths paths() const { return {appSessionsRoot(), projects(), cacheDir()}; }

    // The environment for running the real program against this home ("KEY=value"; a bare
    // "KEY" removes the variable): HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, BRINQUELL_DATA_DIR, a
    // fixed TZ, and no display.
    std::vector<std::string> env(const std::string& tz = "Europe/Berlin") const;

    // A live session file: projects/<project>/<cli>.jsonl.
    std::filesystem::path addLive(const std::string& project, const std::string& cli, const SessionLines& lines);
    std::filesystem::path addLiveBytes(const std::string& project, const std::string& cli, const std::string& bytes);

    // Caches the live file of `project`/`cli` in the archive (cache file and manifest entry that
    // match the file as it is now).
    void cacheLive(const std::string& project, const std::string& cli);

    // A session that only the archive holds: cached from a file that is then deleted.
    void addArchived(const std::string& project, const std::string& cli, const SessionLines& lines);

    // A desktop-app record at appSessionsRoot/<account>/<org>/<sessionId>.json.
    std::filesystem::path addRecord(const AppRecord& record, const std::string& account = "account-1",
                                    const std::string& org = "org-1");

    // A handover Markdown file at home/Claude/<project>/werkstatt/uebergabe/<name>.
    std::filesystem::path addHandover(const std::string& project, const std::string& name, const std::string& text);

    // Any file below the home folder.
    std::filesystem::path writeHomeFile(const std::string& relative, const std::string& bytes);
};

// A CLI id (a UUID) whose first 8 hexadecimal digits are `prefix8` and whose last digits are
// `serial`.
std::string cliId(const std::string& prefix8, int serial = 0);
// An app session key "local_" + such an id.
std::string appKey(const std::string& prefix8, int serial = 0);

// The standard scene: desktop sessions with prior CLI ids, a fork, a spawned session, an archived
// app session and an "(alt)" title; CLI sessions without record, one file name in two projects, a
// cached live session, archive-only sessions.
struct StandardScene {
    // App sessions.
    std::string main;          // "Projekt Alpha": prior ids mainOld (archive only), mainMid (live); current mainNew (live)
    std::string fork;          // "Projekt Alpha (alt)": forked from main; cli forkCli (live)
    std::string spawned;       // "Nebenaufgabe": spawned from main; cli spawnedCli (live, launched by mainNew)
    std::string archivedApp;   // "Erledigt": the app's archive flag; cli archivedAppCli (archive only)
    std::string mainOld, mainMid, mainNew, forkCli, spawnedCli, archivedAppCli;
    // CLI sessions without record.
    std::string loose;         // live in project alpha
    std::string twin;          // live in alpha (smaller) and beta (larger)
    std::string cached;        // live in beta, with a current cache file
    std::string archivedCli;   // archive only
    std::string alpha = "-home-nutzer-alpha";
    std::string beta = "-home-nutzer-beta";
};

StandardScene populateStandard(FixtureHome& home);

}  // namespace brinquell::test
