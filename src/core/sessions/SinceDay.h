#pragma once

#include <optional>
#include <string_view>

#include "foundation/Date.h"

namespace brinquell::SinceDay {

// A day given as JJJJ-MM-TT (month and day may have one digit) read as the start of that day
// in local time. Nothing for anything else: another shape, a day its month does not have
// (2025-02-30), blanks or text before or after.
std::optional<Date> parseSinceDay(std::string_view value);

}  // namespace brinquell::SinceDay
