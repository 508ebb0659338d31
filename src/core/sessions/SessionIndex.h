#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "archive/CodeArchive.h"
#include "sessions/CLIError.h"
#include "foundation/Date.h"
#include "model/ChatRecords.h"
#include "model/ClaudeCodeImporter.h"

namespace brinquell {

// One session of the Claude desktop app, read from its record.
struct AppSession {
    std::string localId;                 // the session key ("local_…"), as found
    std::vector<std::string> cliIds;     // its Claude Code session ids, the earlier ones first
    std::string title;                   // empty when the record has none
    bool isArchived = false;             // the app's own archive flag
    std::optional<std::string> cwd;
    std::optional<Date> created;
    std::optional<Date> lastActivity;
    std::optional<std::string> spawnedFrom;   // key of the session that spawned this one
    std::optional<std::string> forkedFrom;    // key of the session this one was forked from

    bool operator==(const AppSession&) const = default;
};

// What the head of one live session file tells.
struct RawHead {
    std::optional<std::string> firstPrompt;   // cleaned text of the first real prompt
    std::optional<std::string> launchedBy;    // CLI id of the session that launched this one

    bool operator==(const RawHead&) const = default;
};

// The catalogue of every Claude Code session that the command-line tool and the MCP server can
// address, built fresh for each command or tool call from the desktop app's records, the live
// session files and the conversation archive. It never writes anything.
//
// Session keys: an app session key ("local_…", as the record names it) or "cli:" + a CLI id that
// no record lists. A CLI id is a session file's name without ".jsonl".
class SessionIndex {
public:
    // Where the three sources lie.
    struct Paths {
        std::filesystem::path appSessionsRoot;   // the desktop app's session records
        std::filesystem::path projectsRoot;      // the live session files, one folder deep
        std::filesystem::path cacheDir;          // the conversation archive

        // ${XDG_CONFIG_HOME:-~/.config}/Claude/claude-code-sessions, ~/.claude/projects (never the
        // folder chosen in the settings) and the data directory's "code-archive".
        static Paths standard();
    };

    // Where the transcript of one CLI id is.
    struct TranscriptState {
        enum class Kind { live, archive, missing };
        Kind kind = Kind::missing;
        std::filesystem::path url;   // live only
        std::int64_t size = 0;       // live only

        bool operator==(const TranscriptState&) const = default;
    };

    // Builds the whole index from disk; never fails (what cannot be read is left out).
    SessionIndex();
    explicit SessionIndex(const Paths& paths);
    SessionIndex(const SessionIndex&) = delete;
    SessionIndex& operator=(const SessionIndex&) = delete;

    // Set by the constructor, never changed afterwards: safe to read from any thread.
    std::map<std::string, AppSession> sessions;                        // by app session key
    std::map<std::string, std::string> byCli;                          // CLI id → app session key
    std::map<std::string, std::vector<std::string>> byPrefix;          // 8 characters after "local_" → keys
    std::map<std::string, ClaudeCodeImporter::SessionFile> live;       // CLI id → live file (the larger)
    CodeArchive::Manifest manifest;                                    // session file path → entry
    std::set<std::string> archivedCli;                                 // CLI ids only the archive holds
    std::filesystem::path cacheDir;

    // A user-given id (full, a prefix of at least 4 characters, with or without "cli:"/"local_",
    // trailing "…" or "." allowed) to one session key; throws CLIError with a German message.
    std::string resolve(const std::string& input) const;

    // The app session key that lists the CLI id, else "cli:" + the id.
    std::string key(std::string_view cli) const;

    // The CLI ids of a session key, in order; none for a key the index does not know.
    std::vector<std::string> cliIds(std::string_view key) const;

    TranscriptState state(const std::string& cli) const;

    // The conversation of a CLI id: from a current cache file or a fresh parse of the live file,
    // else from the archive (marked archived). Loaded at most once per index, a miss too.
    std::shared_ptr<const Conversation> conversation(const std::string& cli);

    // The messages of all CLI ids of a key, each message id once (the first met), in time order.
    std::vector<ChatMessage> messages(std::string_view key);

    // The order of merged messages: a message goes before another when both have dates and its
    // date is earlier; otherwise they keep the order they came in. Stable, and bounded whatever the
    // dates say (the order is not a strict weak ordering, so no library sort may be given it).
    static void orderByDate(std::vector<ChatMessage>& messages);

    // --- Heads of live session files ---

    // Reads the head of one session file (at most 8 MiB, in 256 KiB chunks) up to its first real
    // prompt; the first launch "derived-from" line before it names the launcher. Never fails.
    static RawHead scanHead(const std::filesystem::path& file);

    // The cached head of a CLI id; nothing (and nothing cached) without a live file.
    std::optional<RawHead> head(const std::string& cli);

    // Scans the heads of all live sessions in parallel on the shared thread pool, and in the
    // same pass reads the first prompts of the app sessions' CLI ids that only the archive holds
    // (from the head of their cache files), so that a chain never reads archived copies one
    // after another.
    void scanAllHeads();

    // The first real prompt of a session: from the heads of its live files, from the archived
    // conversation for a CLI id without live file (none when that copy does not decode whole).
    std::optional<std::string> firstPrompt(std::string_view key);

    // The same from the heads alone: an archived copy is not yet known to decode whole. Cheap
    // after scanAllHeads(); enough to find the sessions that may link, never to link them.
    std::optional<std::string> headPrompt(std::string_view key);

    // The CLI id of the session that launched this one (live files only).
    std::optional<std::string> launchedBy(std::string_view key);

    // The conversation's cache file in the archive.
    std::filesystem::path cacheFile(std::string_view conversationId) const;

    // The most bytes the cache file of a CLI id can hold (CodeArchive::cacheByteLimit), from the
    // largest size its session file is known to have had: in the manifest, live, or else as the
    // raw backup recorded it. Safe from any thread.
    std::uint64_t cacheLimit(const std::string& cli);

    // A file of the archive that was passed over, and what was read in its place. The index only
    // reads: the archiving pass sets such files aside or makes them anew.
    struct PassedOver {
        enum class Why {
            notAFile,      // a FIFO, a device, a folder or a link
            tooLarge,      // larger than it can be (a cache than its session can give, the manifest than any real one)
            undecodable,   // not what it should hold
            otherSession,  // a cache file holding another session's conversation
            missing,       // a session's cache file that is not there
            unreadable,    // could not be opened or read now
        };
        enum class Instead {
            none,      // nothing stands in its place (the manifest: the archive's files are looked at one by one)
            liveFile,  // the session's live file was read
            rawCopy,   // the session's raw copy was read
            nothing,   // nothing of the session can be read: `session` is left out
        };
        std::filesystem::path file;
        Why why = Why::tooLarge;
        Instead instead = Instead::none;
        std::filesystem::path readInstead;  // the live file or raw copy read in its place
        std::string session;                // the session key, when nothing of it can be read
        bool operator==(const PassedOver&) const = default;
    };
    // Notes one such file (each once, the first note standing); safe from any thread.
    void notePassedOver(const std::filesystem::path& file, PassedOver::Why why,
                        PassedOver::Instead instead = PassedOver::Instead::none,
                        const std::filesystem::path& readInstead = {}, const std::string& session = {});
    // Every such file met so far, ordered by file name (whichever worker met it first).
    std::vector<PassedOver> passedOver();

    // The conversation of an archived CLI id as its newest raw copy holds it (nothing written,
    // no image stored); nothing when no copy gives it.
    CodeArchive::RawRead rawCopy(const std::string& cli);

private:
    CLIError ambiguous(const std::string& input, const std::vector<std::string>& matches) const;

    std::mutex lock_;  // guards the caches and the files passed over; never held while a file is read
    std::map<std::string, RawHead> heads_;
    std::map<std::string, std::shared_ptr<const Conversation>> conversations_;
    std::map<std::string, std::optional<std::string>> archivedPrompts_;   // CLI ids without live file
    std::map<std::string, std::int64_t> sessionBytes_;  // CLI id → the largest size its file is known to have had
    std::optional<std::map<std::string, std::int64_t>> rawSessionBytes_;  // the same from the raw backup, read once
    std::vector<PassedOver> passedOver_;
    std::map<std::string, std::string> archivedPaths_;  // CLI id → the session file path its manifest entry names

    // The first real prompt of a CLI id without live file, from the head of its archived copy;
    // cached.
    std::optional<std::string> archivedHeadPrompt(const std::string& cli);
    // The same, given only when the whole copy decodes.
    std::optional<std::string> archivedFirstPrompt(const std::string& cli);
    std::optional<std::string> firstPrompt(std::string_view key, bool headsOnly);
};

}  // namespace brinquell
