#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "model/ChatRecords.h"

// The first real prompt of an archived conversation, read from the beginning of its cache file
// without decoding the whole conversation: cache files can be many megabytes, and a chain asks
// for the first prompt of every archived session.
namespace brinquell::ArchivedHead {

struct Result {
    enum class Outcome {
        prompt,   // `prompt` holds the first real prompt
        none,     // the messages end without a real prompt
        unknown,  // not decidable from the head (unreadable, unusual layout, past the limit):
                  // the caller decodes the whole conversation instead
    };
    Outcome outcome = Outcome::unknown;
    std::string prompt;
    // The conversation's "id" as the head gave it before its messages: the caller takes the
    // prompt only from the cache file of its own session.
    std::optional<std::string> id;
};

// How far into a cache file the head is looked for.
inline constexpr std::size_t maxHeadBytes = std::size_t{8} << 20;

// Walks the "messages" array of the stored conversation in `cacheFile` one message at a time
// and returns the first text that `realPrompt` gives for a message.
Result firstPrompt(const std::filesystem::path& cacheFile,
                   const std::function<std::optional<std::string>(const ChatMessage&)>& realPrompt);

}  // namespace brinquell::ArchivedHead
