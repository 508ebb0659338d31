/*
 * Maps each backend to its stored string and back, and to its translated label; parsing searches
 * allAIBackends through rawValue, so both directions share one spelling.
 */
#include "claude/AIBackend.h"

#include "foundation/Localization.h"

namespace brinquell {

std::string_view rawValue(AIBackend backend) {
    switch (backend) {
    case AIBackend::cli: return "cli";
    case AIBackend::api: return "api";
    }
    // Reached only for a value outside the enumerators, such as a cast could produce.
    return "cli";
}

std::optional<AIBackend> aiBackendFromRawValue(std::string_view raw) {
    for (AIBackend b : allAIBackends)
        if (rawValue(b) == raw) return b;
    return std::nullopt;
}

std::string label(AIBackend backend) {
    switch (backend) {
    case AIBackend::cli: return l10n::translate("brinquell::AIBackend", "Claude Code (dein Claude-Abo)");
    case AIBackend::api: return l10n::translate("brinquell::AIBackend", "Anthropic API (API-Schlüssel)");
    }
    return {};
}

}  // namespace brinquell
