#pragma once

#include <array>
#include <string_view>

#include "platform/SettingsKeys.h"

namespace brinquell {
class SettingsFile;
}

// Carries the settings of the former application over, once per installation.
namespace brinquell::SettingsMigration {

inline constexpr std::array<std::string_view, 9> keys{
    settings::activeCollection, settings::aiBackend,    settings::aiModel,
    settings::cliPath,          settings::codeProjectsPath, settings::serifFont,
    settings::fontSize,         settings::showActivity, settings::showThinking};

// Unless `own` says the migration ran: copies each key that `own` lacks and `former` holds,
// value and type unchanged; then sets the flag (also when the former file is missing).
void run(SettingsFile& own, SettingsFile& former);

// The same on the standard settings file and the former application's one.
void run();

}  // namespace brinquell::SettingsMigration
