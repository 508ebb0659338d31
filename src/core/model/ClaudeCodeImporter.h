#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "foundation/Date.h"
#include "model/ChatRecords.h"
#include "model/SessionParser.h"

namespace brinquell::ClaudeCodeImporter {

// Bytes that must be readable behind content that is parsed where it stands: the JSON parser
// reads ahead of a line's end.
inline constexpr std::size_t kContentPadding = 64;

struct SessionFile {
    std::filesystem::path url;
    Date modified;            // the distant past when unreadable
    std::int64_t size = 0;    // 0 when unreadable
    bool operator==(const SessionFile&) const = default;
};

// Every regular ".jsonl" file exactly one folder below `root`, unsorted. Never fails: what
// cannot be listed is left out, and so are entries whose names are not valid UTF-8.
std::vector<SessionFile> listSessionFiles(const std::filesystem::path& root);

// The reading state of one growing session file. `offset` counts the consumed bytes: whole lines
// with their line feed, or a last line without one that was a complete JSON value.
struct IncrementalSession {
    IncrementalSession(std::filesystem::path file, std::optional<std::filesystem::path> imageDir);

    // What is known of the unfinished line that starts at `offset`, so a long line that grows
    // slowly is searched for its line feed only once, and parsed only once it can be complete.
    struct PendingLine {
        enum class State : std::uint8_t { before, inside, inString, escaped, closed, never };
        std::uint64_t searched = 0;   // bytes from `offset` on that hold no line feed
        std::uint64_t depth = 0;      // open objects and arrays
        State state = State::before;
        bool parseFailed = false;     // a parse of the closed form failed: more of it cannot help

        // Follows the JSON structure through more bytes of the line.
        void feed(const char* data, std::size_t size);
        // Whether the bytes so far can form a whole object or array (then it is worth a parse).
        bool mayBeComplete() const { return state == State::closed && !parseFailed; }
    };

    std::filesystem::path file;
    std::uint64_t offset = 0;
    SessionParser parser;
    PendingLine pending;

    // Reads the lines appended since `offset` into the parser. False, changing nothing, when the
    // file cannot be opened (or is not a regular file, or its name or folder name is not valid
    // UTF-8) or is shorter than `offset`; true
    // otherwise, also when nothing was new. The file is read in chunks of `chunkSize` bytes,
    // never whole, so a file of any size is read in bounded memory (a line is held whole up to
    // `maxLineBytes`).
    bool readNewLines();
    // The same over bytes already read from `file`, standing for the whole file as it was then.
    bool readNewLines(std::string_view content);
    // The same over such bytes followed by kContentPadding more readable bytes: their lines are
    // parsed where they stand, without a copy.
    bool readPaddedContent(std::string_view content);

    std::size_t chunkSize = 256u << 10;
    // A reading stops at the first line end past this many bytes from where it began; the rest
    // is left for the next one (`stoppedEarly`), so that a file that grew by much is taken in
    // bounded steps.
    std::uint64_t readBudget = UINT64_MAX;
    // The last reading stopped at `readBudget` with bytes left to read.
    bool stoppedEarly = false;
    // A longer line is passed over unread, so that memory stays bounded without line feeds.
    std::size_t maxLineBytes = std::size_t{64} << 20;
    // Only the text a search looks at is wanted: tool output is not, so lines that can do no
    // more than attach it to earlier calls are passed over without being parsed whole.
    bool searchTextOnly = false;
    // The last readNewLines() could not open the file or hit a read error: what it gave is not
    // all there is.
    bool readFailed = false;

private:
    using ReadAt = std::function<std::int64_t(std::uint64_t offset, char* into, std::size_t count)>;
    bool hasValidNames() const;
    // The lines from `offset` up to `length`, read through `readAt` (bytes read, 0 at the end,
    // -1 on an error).
    bool readLines(std::int64_t length, const ReadAt& readAt);
    // Parses one whole line (without its line feed) that stands at `position` in the file,
    // followed by readable bytes that the JSON parser reads ahead.
    void consumeLine(const char* data, std::size_t length, std::uint64_t position);
    // The bytes from `offset` to the end of the file, without line feed.
    void consumeRest(const char* data, std::size_t size);
};

// One whole read; nothing when the file cannot be read or gave no usable prompt. Images are
// stored in `imageDir` when one is given.
std::optional<Conversation> parse(const std::filesystem::path& file,
                                  const std::optional<std::filesystem::path>& imageDir);
// The same over the bytes of `file` already read whole (a search that looked at them first
// does not read the file twice).
std::optional<Conversation> parseContent(const std::filesystem::path& file, std::string_view content,
                                         const std::optional<std::filesystem::path>& imageDir);
// The same, telling a file that could not be read (nothing is returned then) from one that
// was read whole and gave nothing.
std::optional<Conversation> parse(const std::filesystem::path& file,
                                  const std::optional<std::filesystem::path>& imageDir, bool& readFailed);

// The conversation as a search needs it: every message and its text as `parse` gives them, but
// tool calls without their output. `content`, when given, holds the file's bytes already read,
// followed by kContentPadding readable bytes.
std::optional<Conversation> parseForSearch(const std::filesystem::path& file,
                                           std::optional<std::string_view> content = std::nullopt);

// The cheap test before any JSON parsing, on the first 200 bytes of a line: lines that begin
// with the "type" key pass only as title records, attachment lines only as queued commands.
bool shouldParse(std::string_view line);

}  // namespace brinquell::ClaudeCodeImporter
