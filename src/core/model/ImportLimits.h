#pragma once

#include <cstddef>

// The lengths, in characters, to which both readers (session files and claude.ai exports) cut
// what they take over.
namespace brinquell::ImportLimits {

inline constexpr std::size_t toolSummary = 300;          // a tool call's one-line summary
inline constexpr std::size_t toolOutput = 2000;          // a tool call's output
inline constexpr std::size_t title = 80;                 // a title taken from the first prompt
inline constexpr std::size_t attachmentContent = 20000;  // the extracted text of an attachment

}  // namespace brinquell::ImportLimits
