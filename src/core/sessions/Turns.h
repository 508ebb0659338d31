#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

#include "foundation/Date.h"
#include "model/ChatRecords.h"

namespace brinquell {

// One real prompt with Claude's text answers to it.
struct Turn {
    // One text block of an assistant message, trimmed; never empty.
    struct Answer {
        std::optional<Date> datum;
        std::string text;
        bool operator==(const Answer&) const = default;
    };

    std::optional<Date> datum;        // the prompt's date
    std::string von;                  // who gave it (Turns::origin)
    std::string auftrag;              // the prompt text (Noise::promptText)
    std::vector<Answer> antworten;    // in transcript order

    bool operator==(const Turn&) const = default;
};

// JSON form: the field names as keys, "datum" as ISO 8601 and left out without a date.
nlohmann::json toJson(const Turn::Answer& answer);
nlohmann::json toJson(const Turn& turn);

namespace Turns {

// The German label of who gave a prompt: "Nutzer", "Routine[ „name“]", "andere Session" or
// "Session „name“", "automatisch".
std::string origin(const ChatMessage& message);

// One turn per real prompt with the text answers that follow it; answers after noise and before
// the first real prompt belong to nobody. With `allNoise` every user message is a prompt.
std::vector<Turn> from(const std::vector<ChatMessage>& messages, bool allNoise = false);

}  // namespace Turns

}  // namespace brinquell
