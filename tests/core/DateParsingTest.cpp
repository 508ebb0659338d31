/*
 * Checks that internet date text becomes seconds since 2001 and that anything else gives no date.
 * Text goes straight to the parser, while JSON values pass through a small helper that parses them
 * with simdjson first.
 */
#include <gtest/gtest.h>
#include <simdjson.h>

#include <cmath>

#include "model/DateParsing.h"

using namespace brinquell;

namespace {

// 2025-06-01T12:00:00Z in seconds since 2001.
constexpr double kNoon = 1748779200.0 - Date::kUnixOffset;

// The parser is static because a simdjson element points into its parser's storage; the next call
// reuses that storage, so only the finished date leaves here.
std::optional<Date> parseJson(const char* json) {
    static simdjson::dom::parser parser;
    simdjson::dom::element e;
    if (parser.parse(std::string_view(json)).get(e)) ADD_FAILURE() << json;
    return DateParsing::parse(e);
}

}  // namespace

// Offsets are subtracted, with or without a colon: 07:30 at -0430 is 12:00 UTC. Fractions are cut,
// not rounded, to milliseconds, so .9876543 gives .987.
TEST(DateParsing, ReadsInternetDatesWithAndWithoutFractions) {
    struct Case { const char* text; double expected; };
    const Case cases[] = {
        {"2025-06-01T12:00:00.250Z", kNoon + 0.25},
        {"2025-06-01T12:00:00Z", kNoon},
        {"2025-06-01T14:00:00+02:00", kNoon},
        {"2025-06-01T07:30:00-0430", kNoon},
        {"2025-06-01T12:00:00.5Z", kNoon + 0.5},
        {"2025-06-01T12:00:00.1234567Z", kNoon + 0.123},
        {"2025-06-01T14:00:00.9876543+02:00", kNoon + 0.987},
        {"2024-02-29T00:00:00Z", 1709164800.0 - Date::kUnixOffset},
        {"2001-01-01T00:00:00Z", 0.0},
    };
    for (const auto& c : cases) {
        auto d = DateParsing::parse(std::string_view(c.text));
        ASSERT_TRUE(d) << c.text;
        EXPECT_NEAR(d->seconds, c.expected, 1e-6) << c.text;
    }
    // Seven digits give the same millisecond as their first three.
    EXPECT_EQ(DateParsing::parse(std::string_view("2025-06-01T12:00:00.1239999Z"))->seconds,
              DateParsing::parse(std::string_view("2025-06-01T12:00:00.123Z"))->seconds);
}

// The zone is required, a point needs digits after it, the calendar is checked (February 30, hour
// 24), and nothing may follow the zone.
TEST(DateParsing, RefusesWhatIsNoInternetDate) {
    for (const char* text : {"", "2025-06-01", "2025-06-01T12:00:00", "2025-06-01T12:00:00.Z", "2025-06-01 12:00:00Z",
                             "v1.2.3", "2025-02-30T12:00:00Z", "2025-06-01T24:00:00Z", "2025-06-01T12:00:00Zjunk",
                             "2025-06-01T12:00:00.123"}) {
        EXPECT_FALSE(DateParsing::parse(std::string_view(text))) << text;
    }
}

TEST(DateParsing, OnlyTextValuesGiveDates) {
    EXPECT_TRUE(parseJson(R"("2025-06-01T12:00:00Z")"));
    // The number is noon of the same day in milliseconds, yet it is refused: numbers are not read
    // as timestamps.
    for (const char* json : {"1748779200000", "true", "null", R"("")", "[]", "{}"}) EXPECT_FALSE(parseJson(json)) << json;
    // The cast selects the pointer overload, where null stands for no value and gives no date.
    EXPECT_FALSE(DateParsing::parse(static_cast<const simdjson::dom::element*>(nullptr)));
}
