#pragma once

// Compressed raw copies of Claude Code session files, so that a session file that Claude Code
// has deleted can be written back byte for byte and resumed again.

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Date.h"
#include "model/ClaudeCodeImporter.h"

namespace brinquell::RawArchive {

inline constexpr std::string_view manifestName = "manifest.json";
// Days before Claude Code's own cleanup at which a session file counts as due.
inline constexpr std::int64_t marginDays = 10;
inline constexpr std::int64_t defaultCleanupDays = 30;
inline constexpr std::size_t readChunk = 4'194'304;
inline constexpr std::size_t filterBuffer = 65'536;
// While a sync copies, the manifest is rewritten at most this often (and always at its end).
inline constexpr std::chrono::seconds manifestWriteInterval{5};

// One copy in the raw folder. JSON keys: "source", "modified" (ISO 8601, whole seconds, UTC),
// "size", "file", and "fileSize" and "mode" when known.
struct Entry {
    std::string source;     // absolute path of the session file that was copied
    Date modified;          // as the caller listed it when the copy was made
    std::int64_t size = 0;  // as the caller listed it then
    std::string file;       // plain name of the copy file in the raw folder
    // The copy file's own length when it was written: a copy of another length is damaged and
    // made again. Absent in entries of older runs (their copies are checked once by inflating).
    std::optional<std::int64_t> fileSize;
    // The session file's permission bits when it was copied, which a put-back gives it again.
    // Absent in entries of older runs (a put-back then makes the file as any new one).
    std::optional<std::int64_t> mode;
    bool operator==(const Entry&) const = default;
};

// A session file that became shorter never replaces the copy of its longer form: that copy is
// kept beside it as "<copy name without .zlib>.longer-<UTC time of that form>.zlib", with its own
// manifest entry under the key "<source>#<kept copy name>", so it stays in the folder, in the
// manifest and in the backup's size. `entry(forSessionFile:dir:)` still offers the newest copy.
inline constexpr std::string_view keptCopyMarker = ".longer-";

struct SyncResult {
    int copied = 0;
    int unchanged = 0;
    int failed = 0;
    std::int64_t bytesWritten = 0;
    bool manifestWriteFailed = false;   // the manifest could not be written (once or more)
    // Where what was found damaged was set aside: a manifest that did not decode, was no file or
    // was far too large, and copies that inflated past the size their entries record.
    std::vector<std::string> setAside;
    // Why copies or the manifest failed, each cause once (the system's description of the
    // error), so that a folder that refuses every file is one problem, not one per file.
    std::set<std::string> failureCauses{};
    // Each failed copy: the session file and why, in the order met.
    struct Failure {
        std::string file;
        std::string cause;
        bool operator==(const Failure&) const = default;
    };
    std::vector<Failure> failures{};
    // Why the manifest could not be written (the first time), or why a damaged one could not be
    // moved aside (then it is not written over).
    std::optional<std::string> manifestFailure{};
    // Counts a failed copy of `file` and keeps why.
    void fail(const std::string& file, const std::string& cause);
    bool operator==(const SyncResult&) const = default;
};

using Manifest = std::map<std::string, Entry>;

// The one error `restore` throws.
class RestoreError : public std::exception {
public:
    enum class Kind { targetExists, writeFailed, missingCopy, unreadable };

    RestoreError(Kind kind, std::string payload = {});
    Kind kind() const { return kind_; }
    // The target path for targetExists, the system's description for writeFailed.
    const std::string& payload() const { return payload_; }
    // The German text the put-back action shows.
    std::string message() const;
    const char* what() const noexcept override { return what_.c_str(); }
    bool operator==(const RestoreError& o) const { return kind_ == o.kind_ && payload_ == o.payload_; }

private:
    Kind kind_;
    std::string payload_;
    std::string what_;
};

// Compresses every file whose copy is not current into `into`; asks `shouldStop` before each
// file and between the chunks of one (a copy cut short leaves no trace). Never throws.
// `clock` paces the manifest's rewrites (the steady clock when not given).
using Clock = std::function<std::chrono::steady_clock::time_point()>;
SyncResult sync(const std::vector<ClaudeCodeImporter::SessionFile>& files,
                const std::filesystem::path& into, const std::function<bool()>& shouldStop,
                const Clock& clock = {});

// The newest entry whose source has `forSessionFile` as its last path component.
std::optional<Entry> entry(std::string_view forSessionFile, const std::filesystem::path& dir);

// Writes the copy back to `to` (or to the entry's source) without ever replacing a file.
// Returns the written path; throws only RestoreError.
std::filesystem::path restore(const Entry& entry, const std::filesystem::path& from,
                              const std::optional<std::filesystem::path>& to = std::nullopt);

// The first non-empty "cwd" among the first 200 lines in the first 2,000,000 bytes.
std::optional<std::string> workingDirectory(const std::filesystem::path& of);

// Claude Code's "cleanupPeriodDays", 30 when missing or not a whole number.
std::int64_t cleanupDays(const std::filesystem::path& settingsFile);

bool isDue(Date modified, Date now, std::int64_t cleanupDays);

// "<project folder>__<session file name>.zlib"
std::string copyName(const std::filesystem::path& sessionFile);

// Whether the content of a session file is another session's: its lines name sessions in their
// "sessionId", and none of them is `sessionId` (a session's own lines name it, also when it
// was resumed from another). Content whose lines name no session is not judged.
bool namesAnotherSession(std::string_view content, std::string_view sessionId);

// The folder's manifest. An unreadable or undecodable manifest gives the entries that still
// decode (possibly none); `damaged`, when given, tells whether that was so.
Manifest loadManifest(const std::filesystem::path& dir, bool* damaged = nullptr);
// Compact, sorted keys, whole-second UTC dates, written atomically. Failures are ignored.
bool saveManifest(const Manifest& manifest, const std::filesystem::path& dir,
                  std::string* error = nullptr);  // false (and why) when not written

// Removes the temporary files that an ended run left in the raw folder (copies being written
// and manifest writes), and returns how many. Only while no one else can be writing there:
// under the exclusive archive lock.
int removeStaleTemporaryFiles(const std::filesystem::path& dir);

// In-memory raw DEFLATE; decompress throws std::runtime_error on a damaged or cut stream.
std::string compress(std::string_view bytes);
std::string decompress(std::string_view bytes);
// The content of the copy file `copy`, inflated in pieces and given up as soon as it would hold
// more than `limit` bytes (negative: no bound): a copy holds its session file as its entry
// records it, so anything longer is damage however small the copy is. Nothing on every failure,
// and `why` tells which.
enum class CopyFailure { missing, unreadable, notAFile, damaged, tooLarge };
std::optional<std::string> inflateCopy(const std::filesystem::path& copy, std::int64_t limit,
                                       CopyFailure* why = nullptr);

// Streamed through a temporary file beside `to` that replaces it on success; returns the bytes
// written. Throws std::system_error or std::runtime_error.
std::int64_t compressFile(const std::filesystem::path& from, const std::filesystem::path& to);
std::int64_t decompressFile(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace brinquell::RawArchive
