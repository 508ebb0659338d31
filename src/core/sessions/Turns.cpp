/*
 * Groups a flat list of messages into prompts with their text answers, and gives the JSON form of
 * the result. `Turns::from` walks the messages once, asks `Noise` which user messages count, and
 * labels each prompt it keeps through `origin`.
 */
#include "sessions/Turns.h"

#include <nlohmann/json.hpp>

#include "foundation/Text.h"
#include "sessions/Noise.h"

namespace brinquell {

nlohmann::json toJson(const Turn::Answer& answer) {
    nlohmann::json j = nlohmann::json::object();
    // A date that is no calendar date is left out just like a missing one.
    if (answer.datum && answer.datum->isCalendarDate()) j["datum"] = answer.datum->iso8601();
    j["text"] = answer.text;
    return j;
}

nlohmann::json toJson(const Turn& turn) {
    nlohmann::json j = nlohmann::json::object();
    if (turn.datum && turn.datum->isCalendarDate()) j["datum"] = turn.datum->iso8601();
    j["von"] = turn.von;
    j["auftrag"] = turn.auftrag;
    j["antworten"] = nlohmann::json::array();
    for (const auto& answer : turn.antworten) j["antworten"].push_back(toJson(answer));
    return j;
}

namespace Turns {

std::string origin(const ChatMessage& message) {
    if (!message.automated) return "Nutzer";
    const auto& name = message.automated->name;
    // An empty name counts as no name, so the label never shows empty quotation marks.
    bool named = name && !name->empty();
    switch (message.automated->kind) {
        case AutomatedOrigin::Kind::scheduled:
            return named ? "Routine „" + *name + "“" : "Routine";
        case AutomatedOrigin::Kind::peer:
            return named ? "Session „" + *name + "“" : "andere Session";
        case AutomatedOrigin::Kind::request:
            return "automatisch";
    }
    return "automatisch";
}

std::vector<Turn> from(const std::vector<ChatMessage>& messages, bool allNoise) {
    std::vector<Turn> turns;
    // True while the last turn still takes answers. Prompt A, answer x, a wake-up, answer y,
    // prompt B gives A with [x] and B with none: the wake-up closes A, so y is dropped.
    bool open = false;
    for (const auto& message : messages) {
        if (message.role == ChatRole::user) {
            std::string prompt = Noise::promptText(message);
            bool noise = !allNoise && (Noise::isNoiseOrigin(message) || Noise::isNoise(prompt));
            if (noise) {
                open = false;
                continue;
            }
            // `prompt` may be moved only here, after the noise check has read it.
            turns.push_back(Turn{message.date, origin(message), std::move(prompt), {}});
            open = true;
        } else if (open) {
            for (const auto& block : message.blocks) {
                if (!block.isText()) continue;
                std::string_view trimmed = text::trimWhitespaceAndNewlines(block.value);
                // `turns.back()` exists because `open` becomes true only after a turn was added.
                // Blocks of white space alone give no answer.
                if (!trimmed.empty()) turns.back().antworten.push_back({message.date, std::string(trimmed)});
            }
        }
    }
    return turns;
}

}  // namespace Turns

}  // namespace brinquell
