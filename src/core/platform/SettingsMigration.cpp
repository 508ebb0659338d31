/*
 * Fills gaps in one settings file from another, with a flag in the first ending later runs early.
 */
#include "platform/SettingsMigration.h"

#include "platform/SettingsFile.h"

namespace brinquell::SettingsMigration {

void run(SettingsFile& own, SettingsFile& former) {
    if (own.boolean(settings::migratedFromTalkarchivist, false)) return;
    for (std::string_view key : keys) {
        if (own.contains(key)) continue;
        if (auto value = former.rawJson(key)) own.setRawJson(key, *value);
    }
    // Set after the loop, so a run that stops midway leaves the flag unset.
    own.setBool(settings::migratedFromTalkarchivist, true);
}

void run() { run(SettingsFile::standard(), SettingsFile::former()); }

}  // namespace brinquell::SettingsMigration
