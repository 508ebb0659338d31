#pragma once

#include <string>
#include <string_view>
#include <vector>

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

}  // namespace brinquell::Prompts
