/*
 * Chooses which listed session files go to RawArchive::sync and adds up what the raw folder
 * occupies. The sync without a mode argument reads the user's mode and the clock, then hands both
 * to the overload that applies the policy, so that overload depends on neither. Mode values are
 * stored as the strings of rawValue.
 */
#include "archive/RawBackup.h"

#include <system_error>

#include "platform/AppPaths.h"
#include "model/ClaudeCodeImporter.h"
#include "platform/SettingsFile.h"
#include "platform/SettingsKeys.h"

namespace brinquell::RawBackup {

namespace fs = std::filesystem;

std::string_view rawValue(Mode mode) {
    switch (mode) {
        case Mode::all: return "all";
        case Mode::beforeDeletion: return "beforeDeletion";
        case Mode::off: return "off";
    }
    return "all";
}

std::optional<Mode> fromRawValue(std::string_view value) {
    // Searching through rawValue keeps one spelling for both directions; a mode left out of this
    // list would not be recognised when read back.
    for (Mode m : {Mode::all, Mode::beforeDeletion, Mode::off})
        if (rawValue(m) == value) return m;
    return std::nullopt;
}

Mode mode() {
    auto value = SettingsFile::standard().string(settings::rawBackupMode);
    if (!value) return Mode::all;
    return fromRawValue(*value).value_or(Mode::all);
}

fs::path rawDirectory() { return AppPaths::subdir(AppPaths::kCodeArchive) / "raw"; }

RawArchive::SyncResult sync(const fs::path& root, const std::function<bool()>& shouldStop) {
    Mode m = mode();
    if (m == Mode::off) return {};
    return sync(root, rawDirectory(), m, Date::now(), shouldStop);
}

RawArchive::SyncResult sync(const fs::path& root, const fs::path& rawDir, Mode mode, Date now,
                            const std::function<bool()>& shouldStop) {
    if (mode == Mode::off) return {};
    // The settings file lies beside the projects folder: for a root ending in "x/projects" this
    // reads "x/settings.json".
    std::int64_t days = RawArchive::cleanupDays(root.parent_path() / "settings.json");
    std::vector<ClaudeCodeImporter::SessionFile> kept;
    for (auto& file : ClaudeCodeImporter::listSessionFiles(root)) {
        if (mode == Mode::beforeDeletion && !RawArchive::isDue(file.modified, now, days)) continue;
        kept.push_back(std::move(file));
    }
    return RawArchive::sync(kept, rawDir, shouldStop);
}

std::int64_t size() { return size(rawDirectory()); }

std::int64_t size(const fs::path& rawDir) {
    std::int64_t total = 0;
    std::error_code ec;
    fs::directory_iterator it(rawDir, ec), end;
    // A folder that cannot be opened sets ec and gives 0; an error midway ends the count with the
    // sum so far.
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code sizeError;
        // The link itself is examined, not its target, so links add nothing. A file that vanishes
        // meanwhile is skipped through its own error code.
        auto status = it->symlink_status(sizeError);
        if (sizeError || !fs::is_regular_file(status)) continue;
        auto bytes = it->file_size(sizeError);
        if (!sizeError) total += static_cast<std::int64_t>(bytes);
    }
    return total;
}

}  // namespace brinquell::RawBackup
