#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Date.h"
#include "model/ChatRecords.h"
#include "model/ClaudeCodeImporter.h"

// The conversation archive: a parsed copy of every Claude Code session in the data directory's
// "code-archive" folder, with a manifest remembering, per session file, its date and size when
// it was last read and which conversation it gave. A load does not parse an unchanged file
// again, and a session whose file is gone still comes back, archived, from its cache file.
namespace brinquell::CodeArchive {

// The cache format number of every entry the archive writes.
inline constexpr std::int64_t kCurrentVersion = 3;

// One manifest entry.
struct Entry {
    std::string path;                          // equal to the entry's key in the manifest
    Date modified;                             // the session file's date when the entry was made
    std::int64_t size = 0;                     // its size in bytes then
    std::optional<std::string> conversationId; // absent when the file gave no conversation
    std::optional<std::int64_t> version;       // the cache format number

    bool operator==(const Entry&) const = default;
};

// Session file path → entry.
using Manifest = std::map<std::string, Entry>;

using StopTest = std::function<bool()>;
// (files finished so far, files listed)
using Progress = std::function<void(std::size_t, std::size_t)>;

// What a load found wrong. A session whose file is gone and whose cache file cannot be read is
// made again from its newest raw copy that decodes; one for which none did is a lost session (its
// entry stays in the manifest). Damaged files the load found are moved aside
// ("<name>.unreadable-<time>"): a manifest that did not decode, was no file or was far too large,
// cache files that were not their conversation's, no files or larger than their sessions can
// give, and raw copies that were no files or inflated past their size.
struct LoadReport {
    struct FailedWrite {
        std::filesystem::path file;  // a cache file or the manifest
        std::string cause;           // the system's description
    };
    std::vector<FailedWrite> failedWrites;
    std::vector<std::string> lostSessions;        // the session file paths their entries name
    std::vector<std::filesystem::path> setAside;  // where each damaged file went
};

struct LoadOptions {
    // Asked before each file is started: while it answers true no file starts (a file already
    // started is finished). One call at a time, from any of the load's threads.
    StopTest shouldStop{};
    // Told after each file ended (cache hits included). One call at a time, from any thread.
    Progress progress{};
    // Where the images of the files read go; the data directory's image folder by default.
    std::optional<std::filesystem::path> imageDir{};
};

struct Loaded {
    // The conversations of the listed files, then those of vanished files (isArchived set); no
    // order to rely on.
    std::vector<Conversation> conversations;
    // The session files as this load listed them (before reading any), so that a watcher can
    // take growth after that moment for news.
    std::vector<ClaudeCodeImporter::SessionFile> listing;
    LoadReport report;
};

// One full pass over the projects folder `root`: unchanged files come from their cache files,
// others are parsed (on the process's pool, at most max(2, processors - 1) at a time) and cached,
// and conversations of vanished files come back with isArchived set. Writes the manifest at the
// end. Never fails. Of session files of one name in several project folders only the larger one
// (the first listed at equal sizes) is read and cached, as the session index chooses.
Loaded load(const std::filesystem::path& root, const std::filesystem::path& cacheDir, const LoadOptions& options = {});

// Records one conversation that live watching has just read from `sessionFile`: its cache file
// and its manifest entry; nothing when a namesake in another project folder is the file a load
// chooses. Never fails. May run while a load runs in the same process: the load's
// final manifest keeps this entry. `readBytes`: how much of the file the conversation stands
// for when that may be less than the file holds now (it grew after it was read); the entry
// records that size, so that a load reads the file again unless it has stayed as it was read.
void store(const Conversation& conversation, const std::filesystem::path& sessionFile,
           const std::filesystem::path& cacheDir, std::optional<std::int64_t> readBytes = std::nullopt);

// Removes the temporary files of atomic writes that an ended run left in the archive folder and
// its image folder; returns how many. Only under the exclusive archive lock.
int removeStaleTemporaryFiles(const std::filesystem::path& cacheDir);

// "manifest.json" in the archive folder.
std::filesystem::path manifestPath(const std::filesystem::path& cacheDir);

// The conversation's id with every ":" and "/" replaced by "_", and ".json".
std::string cacheFileName(std::string_view conversationId);

// The manifest's JSON text (compact) and its strict reading: one entry that does not decode
// fails the whole manifest.
std::string encodeManifest(const Manifest& manifest);
std::optional<Manifest> decodeManifest(std::string_view json);

// The entries of a manifest that did not decode as a whole which still decode one by one.
Manifest salvageManifest(std::string_view json);

// The conversation `id` of the session file `path` (gone or not) as its newest raw copy in
// `cacheDir`/raw that gives it holds it. Reads only: nothing is written but the images, into
// `imageDir` when one is given. A copy is inflated no further than the size its raw entry
// records (else `sessionBytes`, when known); one that goes past it or is no file is named in
// `damaged`.
struct RawRead {
    std::optional<Conversation> conversation;
    std::filesystem::path copy;                  // the copy it came from
    std::vector<std::filesystem::path> damaged;  // copies past their size, or no files
};
RawRead readRawCopy(const std::filesystem::path& cacheDir, const std::string& path, const std::string& id,
                    std::int64_t sessionBytes, const std::optional<std::filesystem::path>& imageDir);

// The conversation the manifest entry kept under `key` names; nothing when it names none. A
// Claude Code conversation is the one its session file gives, "code:" + the file's name,
// whatever Claude Code id the entry names (one that names another session's would hide this
// session and show that one in its place). Any other id is returned as it is: it stands only
// where its own cache file holds it, else the entry stands for its session file's conversation.
std::optional<std::string> conversationOf(const std::string& key, const Entry& entry);

// What a cache file may hold, from the size of the session file it was made from. A session file
// gives its text with each record's fields around it: the most measured is about 4.2 times the
// file (one of nothing but empty tool calls, each 20 bytes becoming about 87), so twice that, and
// room for a file that grew between its listing and its reading, is more than any real cache.
inline constexpr std::uint64_t kCacheGrowth = 8;
inline constexpr std::uint64_t kCacheRoom = std::uint64_t{64} << 20;
// Where no size is known (an entry found again after its manifest was lost, with no raw copy to
// tell): what a session is taken to be able to hold, for its cache and for its raw copy alike.
inline constexpr std::uint64_t kLimitWithoutSize = std::uint64_t{1} << 30;
// The most bytes the cache of a session whose file held `sessionBytes` can hold (negative:
// unknown). A cache file beyond it is damage, not data: it is set aside unread.
std::uint64_t cacheByteLimit(std::int64_t sessionBytes);

}  // namespace brinquell::CodeArchive
