#pragma once

// Which Claude Code session files get a raw copy, and when.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "archive/RawArchive.h"
#include "foundation/Date.h"

namespace brinquell::RawBackup {

enum class Mode { all, beforeDeletion, off };

std::string_view rawValue(Mode mode);
std::optional<Mode> fromRawValue(std::string_view value);  // case-sensitive

// The setting "rawBackupMode", read anew at every use; anything unknown means all.
Mode mode();

// "raw" inside the data directory's "code-archive" folder.
std::filesystem::path rawDirectory();

// One pass with the user's mode over the projects folder `root`, into rawDirectory().
RawArchive::SyncResult sync(const std::filesystem::path& root, const std::function<bool()>& shouldStop);

// The policy itself: `off` touches nothing; `beforeDeletion` keeps the files that Claude Code
// deletes soon (its "settings.json" beside `root`); `all` keeps every listed file.
RawArchive::SyncResult sync(const std::filesystem::path& root, const std::filesystem::path& rawDir, Mode mode,
                            Date now, const std::function<bool()>& shouldStop);

// The bytes of every file directly in the raw folder (copies, manifest, temporary files).
std::int64_t size();
std::int64_t size(const std::filesystem::path& rawDir);

}  // namespace brinquell::RawBackup
