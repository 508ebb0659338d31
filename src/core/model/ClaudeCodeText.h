#pragma once

#include <optional>
#include <string>
#include <string_view>

// Turns the markup Claude Code records around a prompt into what the person typed.
namespace brinquell::ClaudeCodeText {

// The typed text of a recorded prompt; nothing when the text is noise only (command output,
// task notifications, an empty remainder).
std::optional<std::string> clean(std::string_view text);

// The trimmed text between the first `open` and the first `close` after it; nothing when either
// marker is missing.
std::optional<std::string> between(std::string_view text, std::string_view open, std::string_view close);

}  // namespace brinquell::ClaudeCodeText
