#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/Date.h"
#include "model/ChatRecords.h"

namespace simdjson::dom {
class element;
}

namespace brinquell::ClaudeCodeImporter {

// Turns the records of one Claude Code session file, handed over one at a time in file order,
// into a conversation. A plain value: copy it freely; `finish` may be called at any time.
class SessionParser {
public:
    SessionParser(std::string sessionId, std::optional<std::filesystem::path> imageDir);

    // Takes one record (a parsed JSON object). `position` is where the record stands in its file
    // (the byte offset of its line); a record without "uuid" gets an id derived from the session
    // and this position, so the same line always makes the same id. Without a position the
    // ordinal number of the record among those handed over serves.
    void consume(const simdjson::dom::element& record, std::optional<std::uint64_t> position = std::nullopt);

    // The conversation read so far, or nothing when no message, or no user message, remains.
    // `projectFolder` is the name of the folder that holds the session file. The result shares
    // the parser's messages (none is copied); a parser that is not needed afterwards (an
    // rvalue) lets go of its own hold on them.
    std::optional<Conversation> finish(std::string_view projectFolder) const&;
    std::optional<Conversation> finish(std::string_view projectFolder) &&;

    // The state, in the order the records built it.
    std::string sessionId;
    std::optional<std::filesystem::path> imageDir;
    MessageList messages;   // shared with the conversations finish() made
    // Where each tool call stands (message, block), by a hash of its id: no copy of the id per
    // call. A lookup compares the call's own id, so ids that share a hash are each kept. Open
    // addressing over one array: a long session's tens of thousands of calls cost no allocation
    // each.
    // Positions in 32 bits: four billion messages would not fit in memory anyway.
    static constexpr std::uint32_t kNoMessage = UINT32_MAX;   // a free slot
    struct ToolSlot {
        std::uint64_t hash = 0;
        std::uint32_t message = kNoMessage;
        std::uint32_t block = 0;
    };
    std::vector<ToolSlot> toolIndex;   // empty, or a power of two long and at most 3/4 full
    std::size_t toolCount = 0;
    std::optional<std::string> customTitle;
    std::optional<std::string> summaryTitle;
    std::optional<std::string> cwd;
    std::optional<std::string> model;
    std::optional<Date> first;
    std::optional<Date> last;
    std::optional<std::size_t> currentAssistant;
    std::uint64_t recordCount = 0;   // records handed over so far

private:
    void consumeUser(const simdjson::dom::element& record);
    void consumeAssistant(const simdjson::dom::element& record);
    void consumeQueuedCommand(const simdjson::dom::element& record);
    // A prompt ends the answer being read.
    void closeAnswer();
    std::optional<Date> touch(const simdjson::dom::element& record);
    // The index slot of the call with `id`, or the free slot where it belongs (nothing while
    // the index is empty).
    ToolSlot* toolSlot(std::string_view id, std::uint64_t hash);
    // Records where the call with `id` stands; a later call with the same id takes its place.
    void indexToolCall(std::string_view id, std::size_t message, std::size_t block);
    void attachToolResult(const simdjson::dom::element& block);
    std::string messageId(const simdjson::dom::element& record) const;

    std::uint64_t position_ = 0;   // of the record being consumed
};

// The stable id of a record without "uuid": a UUID in standard upper-case form derived from the
// session id and the record's position.
std::string derivedRecordId(std::string_view sessionId, std::uint64_t position);

}  // namespace brinquell::ClaudeCodeImporter
