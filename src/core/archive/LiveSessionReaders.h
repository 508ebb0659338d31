#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "model/ChatRecords.h"
#include "model/ClaudeCodeImporter.h"

namespace brinquell {

// One incremental reader per watched session file, so that a growing file is read only from
// where the last reading stopped; each conversation read anew is written to the conversation
// archive. Not thread-safe: exactly one worker owns an instance.
class LiveSessionReaders {
public:
    struct Update {
        enum class Kind { unchanged, changed, removed };
        Kind kind = Kind::unchanged;
        std::shared_ptr<const Conversation> conversation;  // for changed
        std::string path;                          // for removed: the path asked about

        static Update unchanged() { return {}; }
    };

    LiveSessionReaders(std::filesystem::path imageDir, std::filesystem::path cacheDir);

    // Re-reads one session file (the path exactly as reported). Never fails: every failure is
    // `unchanged`. A shrunk or unreadable file is read again from its start.
    Update update(const std::string& path);

    std::size_t readerCount() const { return sessions_.size(); }

private:
    ClaudeCodeImporter::IncrementalSession freshReader(const std::string& path) const;

    std::filesystem::path imageDir_;
    std::filesystem::path cacheDir_;
    std::unordered_map<std::string, ClaudeCodeImporter::IncrementalSession> sessions_;
};

}  // namespace brinquell
