/*
 * Gathers the stored choices for Claude calls into one value, filling gaps with defaults. Later
 * changes to the settings do not reach a value already returned.
 */
#include "claude/ClaudeSettings.h"

#include "claude/ClaudeCLI.h"
#include "platform/Keychain.h"
#include "platform/SettingsFile.h"
#include "platform/SettingsKeys.h"

namespace brinquell {

ClaudeSettings ClaudeSettings::current(KeyLookup lookup) {
    SettingsFile& settings = SettingsFile::standard();
    ClaudeSettings s;
    // An unset or unknown backend counts as `cli`; only the exact text "api" selects the other.
    s.backend = settings.string(settings::aiBackend) == std::optional<std::string>("api") ? AIBackend::api : AIBackend::cli;
    if (auto model = settings.string(settings::aiModel))
        s.model = aiModelFromRawValue(*model).value_or(AIModel::opus);
    auto path = settings.string(settings::cliPath);
    if (path && !path->empty()) s.cliPath = *path;
    else s.cliPath = ClaudeCLI::detect();
    // With the `cli` backend the keychain is left alone unless the caller asks for the key.
    if (lookup == KeyLookup::always || s.backend == AIBackend::api) s.apiKey = storedAPIKey();
    return s;
}

std::optional<std::string> ClaudeSettings::storedAPIKey() {
    if (auto key = Keychain::read(Keychain::apiKeyAccount, Keychain::appService)) return key;
    if (auto former = Keychain::read(Keychain::apiKeyAccount, Keychain::formerService)) {
        // Copies a key found under the former service, so that later lookups can succeed at the
        // first read.
        Keychain::write(*former, Keychain::apiKeyAccount);
        return former;
    }
    return std::nullopt;
}

}  // namespace brinquell
