/*
 * Builds the exceptions for failed Claude calls, each with its finished user message. The named
 * factories are the only way in from outside, as the constructor is private, and they pair each
 * kind with the payload it may carry. The message is composed once during construction, so what()
 * can hand out a pointer without allocating or throwing, and a later change of translator does not
 * alter it.
 */
#include "claude/ClaudeServiceError.h"

#include "foundation/Localization.h"

namespace brinquell {

namespace {

// Only `cliFailed` and `api` append the payload: "quota" under `api` gives "API-Fehler: quota"
// when no translation applies.
std::string describe(ClaudeServiceError::Kind kind, const std::string& payload) {
    using K = ClaudeServiceError::Kind;
    switch (kind) {
    case K::cliFailed:
        return l10n::translate("brinquell::ClaudeServiceError", "Claude Code meldet einen Fehler: ") + payload;
    case K::api: return l10n::translate("brinquell::ClaudeServiceError", "API-Fehler: ") + payload;
    case K::cliNotFound:
        return l10n::translate("brinquell::ClaudeServiceError",
                               "Die Claude-Code-CLI wurde nicht gefunden. Pfad in den Einstellungen prüfen oder auf "
                               "API-Schlüssel umstellen.");
    case K::missingAPIKey:
        return l10n::translate("brinquell::ClaudeServiceError",
                               "Kein API-Schlüssel hinterlegt (Einstellungen → Claude).");
    case K::refusal: return l10n::translate("brinquell::ClaudeServiceError", "Claude hat die Anfrage abgelehnt.");
    case K::empty: return l10n::translate("brinquell::ClaudeServiceError", "Claude hat keinen Text geliefert.");
    }
    return {};
}

}  // namespace

// describe() reads the members, not the moved-from parameter, so `description_` has to stay
// declared after `kind_` and `payload_`.
ClaudeServiceError::ClaudeServiceError(Kind kind, std::string payload)
    : kind_(kind), payload_(std::move(payload)), description_(describe(kind_, payload_)) {}

ClaudeServiceError ClaudeServiceError::cliFailed(std::string text) { return {Kind::cliFailed, std::move(text)}; }
ClaudeServiceError ClaudeServiceError::api(std::string text) { return {Kind::api, std::move(text)}; }
ClaudeServiceError ClaudeServiceError::cliNotFound() { return {Kind::cliNotFound, {}}; }
ClaudeServiceError ClaudeServiceError::missingAPIKey() { return {Kind::missingAPIKey, {}}; }
ClaudeServiceError ClaudeServiceError::refusal() { return {Kind::refusal, {}}; }
ClaudeServiceError ClaudeServiceError::empty() { return {Kind::empty, {}}; }

}  // namespace brinquell
