#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <ostream>
#include <string>

#include "foundation/Date.h"

// The German date of all Markdown output and the printer of all "--json" output.
namespace brinquell::Format {

// "dd.MM.yyyy HH:mm" in the local time zone, whatever the process locale says.
std::string date(Date date);

// The same, or "–" when there is no date.
std::string date(const std::optional<Date>& date);

// ISO 8601 in UTC, whole seconds: the form of every date in JSON output.
std::string isoDate(Date date);

// Pretty-printed JSON with sorted keys, "/" left as it is, followed by one line break.
// Invalid UTF-8 in a text is replaced (U+FFFD), never thrown on; nothing depends on the locale.
void printJSON(const nlohmann::json& value, std::ostream& out);

// The text printJSON writes, without the final line break.
std::string jsonText(const nlohmann::json& value);

}  // namespace brinquell::Format
