#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "claude/AIModel.h"
#include "foundation/ThreadPool.h"
#include "headless/cli/CLI.h"
#include "sessions/SessionTurns.h"

namespace brinquell {

struct ClaudeSettings;

// The pieces of `uebergabe`: a handover over a whole chain, written by Claude from the real
// prompts and answers of every session in it.
namespace Commands {

// The system prompt of the final call (German only).
std::string_view chainHandoverSystemPrompt();

// The Markdown material of one session: a header line, then every prompt and its answers, each
// followed by a blank line.
std::string material(const SessionTurns::SessionTurnsJSON& record);

// The model named by "--modell": the first of opus, sonnet, haiku whose id contains the value
// (compared in lower case). Throws CLIError "Unbekanntes Modell „…“ (opus, sonnet oder haiku).".
AIModel modelNamed(const std::string& value);

// The user prompt of the final call: the goal block (the default line for an empty goal), the
// count line, each source in a numbered session tag, and the closing request.
std::string chainHandoverPrompt(std::string_view goal, const std::vector<std::string>& sources);

// Has Claude write the handover from one material text per session (oldest first): condensed
// part by part first when there are more than 650000 characters, with a note per part on
// `io.err`, then "Schreibe Übergabe …" and the final call. Throws ClaudeServiceError, the
// errors of the call, and HandoverWriter::Cancelled once `cancel` is set.
std::string write(const std::vector<std::string>& material, std::string_view goal,
                  const ClaudeSettings& settings, const CLI::IO& io, const CancelToken& cancel);

}  // namespace Commands
}  // namespace brinquell
