#pragma once

// The stored JSON form of the chat records, for files that embed them. Include only from .cpp
// files: it pulls in both JSON libraries.

#include <nlohmann/json.hpp>

#include "foundation/JsonRead.h"
#include "model/ChatRecords.h"

namespace brinquell::records {

nlohmann::json toJson(const ToolCall& v);
nlohmann::json toJson(const MessageBlock& v);
nlohmann::json toJson(const AutomatedOrigin& v);
nlohmann::json toJson(const ChatMessage& v);
nlohmann::json toJson(const Conversation& v);

// Strict decoders; throw json::JsonError.
ToolCall toolCallFromJson(json::element e);
MessageBlock blockFromJson(json::element e);
AutomatedOrigin originFromJson(json::element e);
ChatMessage messageFromJson(json::element e);
Conversation conversationFromJson(json::element e);

// A date as stored: seconds since 2001 as a JSON number.
Date requireDate(json::object obj, std::string_view key);
std::optional<Date> optionalDate(json::object obj, std::string_view key);

// A stored enumeration: its raw value, matched exactly; anything else fails the document.
template <typename E>
E requireEnum(json::object obj, std::string_view key) {
    auto raw = json::requireString(obj, key);
    auto v = fromRawValue<E>(raw);
    if (!v) throw json::JsonError("unknown value \"" + raw + "\" for key \"" + std::string(key) + "\"");
    return *v;
}

}  // namespace brinquell::records
