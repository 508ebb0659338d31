#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/CollectionRecords.h"

// Every text sent to Claude when a handover is written, in German and English. The language is
// decided by AppLanguage::isEnglish() each time a text is built; nothing is cached.
namespace brinquell::Prompts {

// "Teil 2 von 3 dieses Chats." / "Part 2 of 3 of this chat."
std::string partHeader(int part, int count);

// The user prompt of one condensing call: the goal block (only for a goal that is not empty),
// the header (only when not empty) and the excerpt in its tag.
std::string condensePrompt(std::string_view goal, std::string_view header, std::string_view text);

// The system prompt of every condensing call.
std::string condenseSystemPrompt();

// The user prompt of the final call: the goal block, the count line, each source in a numbered
// chat tag, and the closing instruction of the kind. The language is read once.
std::string finalPrompt(HandoverKind kind, std::string_view goal,
                        const std::vector<std::string>& sources);

// The system prompt of the final call: the base text followed by the kind text.
std::string systemPrompt(HandoverKind kind);

}  // namespace brinquell::Prompts
