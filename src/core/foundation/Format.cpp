/*
 * Turns dates and JSON values into text. Both date overloads end in the same snprintf call, and
 * printJSON streams what jsonText returns.
 */
#include "foundation/Format.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "foundation/JsonWrite.h"

namespace brinquell::Format {

std::string date(Date date) {
    if (!date.isCalendarDate()) return "–";
    // Rounds down, so half a second before 1970 gives -1, where a plain cast would give 0.
    std::time_t t = static_cast<std::time_t>(std::floor(date.unixTime()));
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return "–";
    // Integers only: printf's %d never groups digits or takes a locale's symbols.
    char buf[64];
    // tm counts months from 0 and years from 1900: March 2024 is stored as 2 and 124.
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
                  tm.tm_hour, tm.tm_min);
    return buf;
}

std::string date(const std::optional<Date>& value) { return value ? date(*value) : std::string("–"); }

std::string isoDate(Date date) { return date.iso8601(); }

std::string jsonText(const nlohmann::json& value) { return json::dump(value, 2); }

void printJSON(const nlohmann::json& value, std::ostream& out) {
    std::string text = jsonText(value);
    out << text << '\n';
}

}  // namespace brinquell::Format
