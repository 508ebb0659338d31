/*
 * Checks how SinceDay::parseSinceDay reads a day given as text: a valid calendar day gives local
 * midnight, anything else no value. The test sets TZ to Berlin because the expected seconds depend
 * on it, and puts the former zone back at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "sessions/SinceDay.h"

using namespace brinquell;

TEST(SinceDayTest, SinceDayIsLocalMidnightOfAValidDay) {
    const char* savedTz = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer from getenv; after that savedTz is only
    // tested for null.
    std::string saved = savedTz ? savedTz : "";
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    struct Case {
        const char* value;
        double unix;  // -1: rejected
    };
    // clang-format off
    const Case cases[] = {
        {"2025-03-04", 1741042800},   // 00:00 CET = 23:00 UTC the day before
        {"2025-7-9", 1752012000},     // one-digit month and day, summer time
        {"2024-02-29", 1709161200},   // leap day
        {"2025-02-29", -1},
        {"2025-04-31", -1},
        {"2025-13-01", -1},
        {"2025-00-10", -1},
        {"2025-01-00", -1},
        {"2025-03-04x", -1},
        {"2025-03-04 ", -1},
        {" 2025-03-04", -1},
        {"2025-03-04T10:00", -1},
        {"25-03-04", -1},
        {"2025/03/04", -1},
        {"2025-003-04", -1},
        {"", -1},
        {"gestern", -1},
    };
    // clang-format on
    for (const auto& c : cases) {
        auto d = SinceDay::parseSinceDay(c.value);
        if (c.unix < 0) {
            EXPECT_FALSE(d) << c.value;
        } else {
            // ASSERT, because the next line dereferences d.
            ASSERT_TRUE(d) << c.value;
            EXPECT_EQ(d->unixTime(), c.unix) << c.value;
        }
    }
    if (savedTz) ::setenv("TZ", saved.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
}
