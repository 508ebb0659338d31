#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Date.h"
#include "model/ChatRecords.h"

namespace brinquell {

// One row of a transcript: a prompt, one text, attachment or image block of an answer, or a
// run of thinking and tool blocks. Ids come from message ids and block positions only, so they
// stay the same when the conversation grows.
struct TranscriptRow {
    struct Kind {
        enum class Case { user, assistantText, activity, attachment, image };
        Case kase = Case::user;
        ChatMessage message;                  // user
        std::string text;                     // assistantText; attachment name; image file name
        std::optional<std::string> content;   // attachment
        std::vector<MessageBlock> blocks;     // activity

        static Kind user(ChatMessage m) { Kind k; k.kase = Case::user; k.message = std::move(m); return k; }
        static Kind assistantText(std::string t) { Kind k; k.kase = Case::assistantText; k.text = std::move(t); return k; }
        static Kind activity(std::vector<MessageBlock> b) { Kind k; k.kase = Case::activity; k.blocks = std::move(b); return k; }
        static Kind attachment(std::string name, std::optional<std::string> content) {
            Kind k; k.kase = Case::attachment; k.text = std::move(name); k.content = std::move(content); return k;
        }
        static Kind image(std::string fileName) { Kind k; k.kase = Case::image; k.text = std::move(fileName); return k; }

        // Same case and equal payload; fields of other cases are not compared.
        bool operator==(const Kind& other) const;
    };

    std::string id;
    std::string messageId;
    ChatRole role = ChatRole::user;
    std::optional<Date> date;
    Kind kind;
    bool isLastOfMessage = false;

    // The text the find-in-conversation function searches.
    std::string searchText() const;

    bool operator==(const TranscriptRow&) const = default;
};

std::size_t hashValue(const TranscriptRow::Kind& kind);
std::size_t hashValue(const TranscriptRow& row);

namespace Transcript {

// The rows of a conversation, in message order and, within an answer, in block order.
std::vector<TranscriptRow> rows(const Conversation& conversation);

// The closed line of an activity row: "1 Befehl ausgeführt, 2 Dateien gelesen"; possibly empty.
std::string activitySummary(const std::vector<MessageBlock>& blocks);

// The category word of a tool name ("bash", "read", "edit", "search", "web", "ui", "agent",
// "other") and the localised phrase for a category and a count. Exposed for tests.
std::string_view category(std::string_view toolName);
std::string phrase(std::string_view category, std::size_t count);

}  // namespace Transcript

}  // namespace brinquell

template <> struct std::hash<brinquell::TranscriptRow> {
    std::size_t operator()(const brinquell::TranscriptRow& r) const { return brinquell::hashValue(r); }
};
