#pragma once

#include <optional>
#include <string>

#include "claude/AIBackend.h"
#include "claude/AIModel.h"

namespace brinquell {

// The AI settings as they stood when the snapshot was taken; callers take a fresh one for every
// run and may change their copy.
struct ClaudeSettings {
    AIBackend backend = AIBackend::cli;
    AIModel model = AIModel::opus;
    std::optional<std::string> cliPath;  // absent when none is set and none was found
    std::optional<std::string> apiKey;   // absent when none is stored

    // Whether the snapshot opens the secret store.
    enum class KeyLookup {
        always,      // the window: the key is read whatever the backend
        onlyForAPI,  // the headless modes: a terminal or an MCP client may have no session bus
    };

    // Reads "aiBackend", "aiModel" and "cliPath" from the user's settings (falling back to cli,
    // opus and ClaudeCLI::detect()) and the API key (storedAPIKey()). Never fails.
    static ClaudeSettings current(KeyLookup lookup = KeyLookup::always);

    // The API key from the secret store; when only the former application's item has one, it
    // is copied under this application's service (the former item is left as it is).
    static std::optional<std::string> storedAPIKey();
};

}  // namespace brinquell
