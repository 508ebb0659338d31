#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "foundation/Date.h"
#include "model/ChatRecords.h"

namespace brinquell::ClaudeCodeImporter {

struct SessionFile {
    std::filesystem::path url;
    Date modified;            // the distant past when unreadable
    std::int64_t size = 0;    // 0 when unreadable
    bool operator==(const SessionFile&) const = default;
};

// Every regular ".jsonl" file exactly one folder below `root`, unsorted. Never fails: what
// cannot be listed is left out.
std::vector<SessionFile> listSessionFiles(const std::filesystem::path& root);

// One whole read; nothing when the file cannot be read or gave no usable prompt. Images are
// stored in `imageDir` when one is given.
std::optional<Conversation> parse(const std::filesystem::path& file,
                                  const std::optional<std::filesystem::path>& imageDir);

}  // namespace brinquell::ClaudeCodeImporter
