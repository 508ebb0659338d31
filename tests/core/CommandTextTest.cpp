#include "headless/cli/CommandText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <optional>
#include <string>

using namespace brinquell;

TEST(CommandText, SizeLabels) {
    struct Case {
        std::optional<std::int64_t> bytes;
        const char* label;
    };
    const Case cases[] = {
        {std::nullopt, "1 KB"}, {0, "1 KB"},          {1023, "1 KB"},       {1024, "1 KB"},
        {2047, "1 KB"},         {2048, "2 KB"},       {1048575, "1023 KB"}, {1048576, "1.0 MB"},
        {1572864, "1.5 MB"},    {1153434, "1.1 MB"},  {10485760, "10.0 MB"}, {5368709120, "5120.0 MB"},
    };
    for (const auto& c : cases) EXPECT_EQ(Commands::sizeLabel(c.bytes), c.label) << c.bytes.value_or(-1);

    // A German number locale must not turn the point into a comma.
    const char* german[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE"};
    for (const char* name : german) {
        if (!std::setlocale(LC_NUMERIC, name)) continue;
        EXPECT_EQ(Commands::sizeLabel(1572864), "1.5 MB") << name;
        std::setlocale(LC_NUMERIC, "C");
        break;
    }
}

TEST(CommandText, ShortenedCutsByCharactersOnOneLine) {
    auto repeat = [](const std::string& unit, std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += unit;
        return s;
    };
    struct Case {
        std::string text;
        std::size_t limit;
        std::string expected;
    };
    const std::string ae = "a\u0308";  // one character, three bytes
    const Case cases[] = {
        {repeat("x", 300), 300, repeat("x", 300)},
        {repeat("x", 301), 300, repeat("x", 300) + " \u2026"},
        {repeat("y", 800), 800, repeat("y", 800)},
        {repeat("y", 801), 800, repeat("y", 800) + " \u2026"},
        {repeat(ae, 301), 300, repeat(ae, 300) + " \u2026"},
        {repeat("\u00FC", 300), 300, repeat("\u00FC", 300)},
        {"zwei\nZeilen\n\nkurz", 300, "zwei Zeilen  kurz"},
        {repeat("ab\n", 150), 300, repeat("ab ", 100) + " \u2026"},
        {"", 300, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Commands::shortened(c.text, c.limit), c.expected) << c.text.substr(0, 40);
}
