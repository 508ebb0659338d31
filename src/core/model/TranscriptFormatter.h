#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/ChatRecords.h"

// A conversation, or the chosen part of it, as Markdown-like plain text: the header, then each
// transcript row as a paragraph. Words come through l10n::tr, dates through DateDisplay::medium.
namespace brinquell::TranscriptFormatter {

// `only` absent: every row; present: the rows whose id or message id it lists.
std::string format(const Conversation& conversation,
                   const std::optional<std::vector<std::string>>& only = std::nullopt);

}  // namespace brinquell::TranscriptFormatter
