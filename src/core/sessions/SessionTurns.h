#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Date.h"
#include "sessions/Turns.h"

namespace brinquell {

class SessionIndex;

namespace SessionTurns {

// The history of one session: its real prompts with Claude's answers. Printed by `verlauf`,
// turned into handover material by `uebergabe`.
struct SessionTurnsJSON {
    std::string id;
    std::vector<std::string> cli;
    std::string titel;
    bool archiviert = false;
    std::optional<Date> von;
    std::optional<Date> bis;
    std::vector<Turn> auftraege;
    bool operator==(const SessionTurnsJSON&) const = default;
};

// One record per key, in order. Without `full` a prompt keeps only its last answer.
std::vector<SessionTurnsJSON> sessionTurns(SessionIndex& index, const std::vector<std::string>& keys, bool full);

// The Markdown history of one session. `shortForm` writes every text on one line, prompts cut
// after 300 characters and answers after 800.
std::string markdown(const SessionTurnsJSON& record, bool shortForm);

// The JSON form: the field names as keys, "von" and "bis" left out without a date.
nlohmann::json toJson(const SessionTurnsJSON& record);

}  // namespace SessionTurns
}  // namespace brinquell
