#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "model/ChatRecords.h"

namespace brinquell {

// Which source the conversation list shows. Never stored: it is `all` at every start.
enum class SourceFilter { all, claudeAI, claudeCode };

inline constexpr std::array<SourceFilter, 3> kAllSourceFilters = {SourceFilter::all, SourceFilter::claudeAI,
                                                                 SourceFilter::claudeCode};

std::string_view rawValue(SourceFilter filter);
template <> std::optional<SourceFilter> fromRawValue<SourceFilter>(std::string_view raw);

// Whether a conversation of `source` is listed under `filter`.
bool admits(SourceFilter filter, ChatSource source);

}  // namespace brinquell
