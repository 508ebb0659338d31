#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace brinquell {

// How Claude is reached: the user's local `claude` program or the Messages API.
enum class AIBackend { cli, api };

inline constexpr std::array<AIBackend, 2> allAIBackends{AIBackend::cli, AIBackend::api};

// "cli" / "api"; also the backend's identity.
std::string_view rawValue(AIBackend backend);
// Exact match only (case and blanks count).
std::optional<AIBackend> aiBackendFromRawValue(std::string_view raw);
// The display text, through the localisation hook.
std::string label(AIBackend backend);

}  // namespace brinquell
