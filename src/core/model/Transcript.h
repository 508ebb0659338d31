#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Date.h"
#include "model/ChatRecords.h"

namespace brinquell {

// One row of a transcript: a prompt, one text, attachment or image block of an answer, or a
// run of thinking and tool blocks. Ids come from message ids and block positions only, so they
// stay the same when the conversation grows.
//
// A row refers to its message inside the conversation it was built from instead of copying it,
// so the rows of a long session cost little; the conversation must outlive its rows and must
// not change while they are in use.
struct TranscriptRow {
    struct Kind {
        enum class Case { user, assistantText, activity, attachment, image };
        Case kase = Case::user;

        // The message, and the row's blocks in it: [first, first + count).
        const ChatMessage* source = nullptr;
        std::size_t first = 0;
        std::size_t count = 0;

        // user: the whole message.
        const ChatMessage& message() const { return *source; }
        // assistantText: the text; attachment: its name; image: the stored file name.
        const std::string& text() const { return source->blocks[first].value; }
        // attachment: its content.
        const std::optional<std::string>& content() const { return source->blocks[first].content; }
        // activity: the run of thinking and tool blocks; empty for the other cases.
        std::span<const MessageBlock> blocks() const {
            if (kase != Case::activity || !source) return {};
            return std::span<const MessageBlock>(source->blocks).subspan(first, count);
        }

        // Same case and equal payload; fields of other cases are not compared.
        bool operator==(const Kind& other) const;
    };

    std::string id;
    ChatRole role = ChatRole::user;
    std::optional<Date> date;
    Kind kind;
    bool isLastOfMessage = false;

    // The id of the message the row belongs to (read from it, not kept twice).
    std::string_view messageId() const { return kind.source ? std::string_view(kind.source->id) : std::string_view(); }

    // The text the find-in-conversation function searches.
    std::string searchText() const;

    bool operator==(const TranscriptRow&) const = default;
};

std::size_t hashValue(const TranscriptRow::Kind& kind);
std::size_t hashValue(const TranscriptRow& row);

namespace Transcript {

// The rows of a conversation, in message order and, within an answer, in block order. They
// refer to the conversation, so a temporary one is refused.
std::vector<TranscriptRow> rows(const Conversation& conversation);
std::vector<TranscriptRow> rows(const Conversation&& conversation) = delete;
// The rows of the messages from `firstMessage` on: the tail of rows(conversation), for a caller
// that keeps the rows of the messages before.
std::vector<TranscriptRow> rows(const Conversation& conversation, std::size_t firstMessage);
std::vector<TranscriptRow> rows(const Conversation&& conversation, std::size_t firstMessage) = delete;

// The closed line of an activity row: "1 Befehl ausgeführt, 2 Dateien gelesen"; possibly empty.
std::string activitySummary(std::span<const MessageBlock> blocks);

// The category word of a tool name ("bash", "read", "edit", "search", "web", "ui", "agent",
// "other") and the localised phrase for a category and a count. Exposed for tests.
std::string_view category(std::string_view toolName);
std::string phrase(std::string_view category, std::size_t count);

}  // namespace Transcript

}  // namespace brinquell

template <> struct std::hash<brinquell::TranscriptRow> {
    std::size_t operator()(const brinquell::TranscriptRow& r) const { return brinquell::hashValue(r); }
};
