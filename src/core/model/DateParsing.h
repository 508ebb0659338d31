#pragma once

#include <optional>
#include <string_view>

#include "foundation/Date.h"

namespace simdjson::dom {
class element;
}

// ISO 8601 record times of outside files (session lines, claude.ai exports).
namespace brinquell::DateParsing {

// A date from a JSON value: only a non-empty text that is an internet date and time (with or
// without fractional seconds, with a zone designator) gives one; anything else gives nothing.
std::optional<Date> parse(const simdjson::dom::element& value);
std::optional<Date> parse(const simdjson::dom::element* value);   // null: no value

// The same for a text. A fraction of more than three digits counts to the millisecond.
std::optional<Date> parse(std::string_view text);

}  // namespace brinquell::DateParsing
