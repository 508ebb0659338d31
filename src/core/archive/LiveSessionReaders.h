#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "model/ChatRecords.h"
#include "model/ClaudeCodeImporter.h"

namespace brinquell {

// One incremental reader per watched session file, so that a growing file is read only from
// where the last reading stopped. A reading takes a bounded number of bytes: a file that grew by
// much is read in steps, each giving the conversation as far as it has read. What it read is
// written to the conversation archive when the caller chooses (archive()), so that a file that
// keeps growing is not written whole at every step. Not thread-safe: exactly one worker owns an
// instance.
class LiveSessionReaders {
public:
    struct Update {
        enum class Kind { unchanged, changed, removed };
        Kind kind = Kind::unchanged;
        std::shared_ptr<const Conversation> conversation;  // for changed
        std::string path;                                  // the path asked about
        // changed: how many bytes of the file the conversation stands for.
        std::uint64_t readBytes = 0;
        // The reading stopped at its budget: the file holds more, to be read at once.
        bool more = false;

        static Update unchanged() { return {}; }
    };

    LiveSessionReaders(std::filesystem::path imageDir, std::filesystem::path cacheDir);

    // Re-reads one session file (the path exactly as reported), at most about `budget` bytes of
    // what was appended (to the next line end). Never fails: every failure is `unchanged`. A
    // shrunk or unreadable file is read again from its start.
    Update update(const std::string& path, std::uint64_t budget = UINT64_MAX);

    // Writes the conversation of a `changed` update to the archive in `cacheDir`, as standing
    // for the bytes it was read from. Safe on any thread.
    static void archive(const Update& update, const std::filesystem::path& cacheDir);
    const std::filesystem::path& cacheDir() const { return cacheDir_; }

    std::size_t readerCount() const { return sessions_.size(); }

private:
    ClaudeCodeImporter::IncrementalSession freshReader(const std::string& path, std::uint64_t budget) const;

    std::filesystem::path imageDir_;
    std::filesystem::path cacheDir_;
    std::unordered_map<std::string, ClaudeCodeImporter::IncrementalSession> sessions_;
};

}  // namespace brinquell
