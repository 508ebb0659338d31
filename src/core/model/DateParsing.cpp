/*
 * Turns an ISO 8601 text into a Date, or into nothing when any part of it does not fit. The JSON
 * overloads reduce their value to a string and pass it to the text overload, which calls
 * parseInternet with a fraction required, then with it refused, and last on a copy whose fraction
 * is cut short. parseInternet reads the fixed-width date and time first, then walks the optional
 * fraction and the zone, and accepts only when the whole text is used up.
 */
#include "model/DateParsing.h"

#include <simdjson.h>

#include <cmath>
#include <cstdint>

namespace brinquell::DateParsing {

namespace {

// Reads exactly `count` ASCII digits; signs and spaces are refused. The length is tested here, so
// a caller may pass a position past the end, and `out` is written only on success.
bool digits(std::string_view s, std::size_t pos, std::size_t count, int& out) {
    if (pos + count > s.size()) return false;
    int v = 0;
    for (std::size_t i = 0; i < count; ++i) {
        char c = s[pos + i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

enum class Fraction { required, refused };

// RFC 3339 date and time: "YYYY-MM-DDTHH:MM:SS[.fff…](Z|±HH:MM|±HHMM)". With `required` the
// fraction must be there (any number of digits, counted to the millisecond); with `refused` it
// must not.
std::optional<Date> parseInternet(std::string_view s, Fraction fraction) {
    int year, month, day, hour, minute, second;
    // The size test has to stand before the first direct index: `||` stops there for a short text,
    // so s[4] to s[16] are read only when 19 characters exist.
    if (!digits(s, 0, 4, year) || s.size() < 19 || s[4] != '-' || !digits(s, 5, 2, month) || s[7] != '-' ||
        !digits(s, 8, 2, day) || s[10] != 'T' || !digits(s, 11, 2, hour) || s[13] != ':' ||
        !digits(s, 14, 2, minute) || s[16] != ':' || !digits(s, 17, 2, second))
        return std::nullopt;
    // The month is tested before daysInMonth uses it as a table index. A second of 60 is refused,
    // so a leap second gives no date.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59 ||
        second > 59)
        return std::nullopt;
    std::size_t pos = 19;
    int millis = 0;
    if (pos < s.size() && s[pos] == '.') {
        if (fraction == Fraction::refused) return std::nullopt;
        ++pos;
        std::size_t start = pos;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;
        std::size_t n = pos - start;
        if (n == 0) return std::nullopt;
        // Missing digits count as zero and digits after the third are dropped, not rounded: ".5"
        // gives 500, ".1239" gives 123.
        for (std::size_t i = 0; i < 3; ++i) millis = millis * 10 + (i < n ? s[start + i] - '0' : 0);
    } else if (fraction == Fraction::required) {
        return std::nullopt;
    }
    if (pos >= s.size()) return std::nullopt;
    int offsetMinutes = 0;
    if (s[pos] == 'Z') {
        ++pos;
    } else if (s[pos] == '+' || s[pos] == '-') {
        int sign = s[pos] == '-' ? -1 : 1;
        int oh, om;
        if (!digits(s, pos + 1, 2, oh)) return std::nullopt;
        pos += 3;
        // The colon is optional, so "+02:00" and "+0200" both give 120 minutes.
        if (pos < s.size() && s[pos] == ':') ++pos;
        if (!digits(s, pos, 2, om)) return std::nullopt;
        pos += 2;
        if (oh > 23 || om > 59) return std::nullopt;
        offsetMinutes = sign * (oh * 60 + om);
    } else {
        return std::nullopt;
    }
    if (pos != s.size()) return std::nullopt;
    // The offset is taken away to reach UTC: 12:00:00+02:00 is 43200 - 7200 = 36000 seconds into
    // the day, that is 10:00 UTC.
    double unix = static_cast<double>(daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day))) *
                      86400.0 +
                  hour * 3600.0 + minute * 60.0 + second - offsetMinutes * 60.0;
    return Date::fromUnix(unix + millis / 1000.0);
}

}  // namespace

std::optional<Date> parse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (auto d = parseInternet(text, Fraction::required)) return d;
    if (auto d = parseInternet(text, Fraction::refused)) return d;
    // A long fraction cut to its first three digits (kept for texts the first two refuse).
    auto dot = text.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    std::size_t end = dot + 1;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    std::size_t keep = std::min<std::size_t>(end - dot - 1, 3);
    std::string rebuilt;
    rebuilt.reserve(text.size());
    rebuilt.append(text.substr(0, dot + 1));
    rebuilt.append(text.substr(dot + 1, keep));
    rebuilt.append(text.substr(end));
    return parseInternet(rebuilt, Fraction::required);
}

std::optional<Date> parse(const simdjson::dom::element& value) {
    std::string_view s;
    // get() returns an error code that counts as true on failure, so a number, null or object ends
    // here.
    if (value.get_string().get(s)) return std::nullopt;
    return parse(s);
}

std::optional<Date> parse(const simdjson::dom::element* value) {
    if (!value) return std::nullopt;
    return parse(*value);
}

}  // namespace brinquell::DateParsing
