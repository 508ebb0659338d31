#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ThreadPool.h"

// The user's local `claude` program: finding it, and one call through it.
namespace brinquell::ClaudeCLI {

// The first executable of "/opt/homebrew/bin/claude", "/usr/local/bin/claude",
// "~/.local/bin/claude", "~/.claude/local/claude", "~/.npm-global/bin/claude", then of "claude"
// in the absolute folders of PATH in their order; nothing when none is.
std::optional<std::string> detect();

// Sends one system prompt (as an argument) and one user prompt (on standard input) through the
// program at `path` with streamed JSON output, and returns the whole answer (not trimmed).
// `onText` gets the whole text so far after every piece and once more with the returned text.
// Throws ClaudeServiceError (cliFailed, empty), or std::system_error when the program cannot be
// started, the private working folder cannot be made, or reading its output fails.
// Cancelling `cancel` asks the program to end (SIGTERM, SIGKILL after a grace period); the call
// then ends by the usual rules with what came so far.
std::string run(const std::string& path, std::string_view model, std::string_view system,
                const std::string& prompt, std::string_view effort,
                const std::function<void(const std::string&)>& onText,
                const CancelToken& cancel = CancelToken());

// The program's working folder, private to the user: "$XDG_RUNTIME_DIR/brinquell-cli", else
// "brinquell-cli-<uid>" in the temporary folder; created with mode 0700 and checked to be a
// directory of this user and not a link. Throws std::system_error when no such folder can be had.
std::filesystem::path workingFolder();

// The child's whole environment ("NAME=value"), built from this process's environment.
std::vector<std::string> childEnvironment();

}  // namespace brinquell::ClaudeCLI
