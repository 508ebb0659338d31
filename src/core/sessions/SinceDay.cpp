/*
 * Reads a year-month-day text by hand and lets `mktime` turn it into local midnight. The calendar
 * check comes first, because `mktime` would silently roll an impossible day over into the next
 * month.
 */
#include "sessions/SinceDay.h"

#include <ctime>

namespace brinquell::SinceDay {

namespace {

// Reads `minDigits` to `maxDigits` decimal digits at `pos`, moving it on.
std::optional<int> number(std::string_view s, std::size_t& pos, std::size_t minDigits, std::size_t maxDigits) {
    // The digit limit also keeps `value` far from overflowing: callers here ask for four digits at
    // most.
    std::size_t start = pos;
    int value = 0;
    while (pos < s.size() && pos - start < maxDigits && s[pos] >= '0' && s[pos] <= '9')
        value = value * 10 + (s[pos++] - '0');
    if (pos - start < minDigits) return std::nullopt;
    return value;
}

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

}  // namespace

std::optional<Date> parseSinceDay(std::string_view value) {
    std::size_t pos = 0;
    auto year = number(value, pos, 4, 4);
    // The bounds check has to stand before `value[pos++]`, which reads the separator and steps
    // over it.
    if (!year || pos >= value.size() || value[pos++] != '-') return std::nullopt;
    auto month = number(value, pos, 1, 2);
    if (!month || pos >= value.size() || value[pos++] != '-') return std::nullopt;
    auto day = number(value, pos, 1, 2);
    if (!day || pos != value.size()) return std::nullopt;
    // The month is checked before `daysInMonth` uses it as an array index.
    if (*month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month)) return std::nullopt;
    std::tm tm{};
    // `tm` counts years from 1900 and months from 0: 2025-03-01 becomes 125, 2, 1.
    tm.tm_year = *year - 1900;
    tm.tm_mon = *month - 1;
    tm.tm_mday = *day;
    tm.tm_isdst = -1;  // whatever daylight saving time says for that midnight
    std::time_t t = std::mktime(&tm);
    // -1 is the error value of `mktime` but also a real time, one second before the epoch, so the
    // date 1969-12-31 is exempt.
    if (t == static_cast<std::time_t>(-1) && !(tm.tm_year == 69 && tm.tm_mon == 11 && tm.tm_mday == 31))
        return std::nullopt;
    return Date::fromUnix(static_cast<double>(t));
}

}  // namespace brinquell::SinceDay
