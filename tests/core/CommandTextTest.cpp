/*
 * Checks the text helpers behind command output and options: size labels, shortening to one line,
 * and reading the hit limit. Most tests run a table of inputs against exact expected strings or
 * numbers; the locale test instead changes process-wide settings and has to put them back before
 * it can end.
 */
#include "foundation/CommandText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <optional>
#include <string>

#include "TestSupport.h"

using namespace brinquell;

// Sizes below 1 MB are whole KB rounded down, but at least 1: 2047 bytes give 1 KB and 1048575
// give 1023 KB. From 1048576 on, MB with one decimal is used, and there is no larger unit, so
// 5368709120 reads 5120.0 MB.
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
    for (const auto& c : cases) EXPECT_EQ(CommandText::sizeLabel(c.bytes), c.label) << c.bytes.value_or(-1);

}

TEST(CommandText, SizeLabelsIgnoreTheProcessLocale) {
    // A German number locale, built privately when the system has none.
    test::TempDir locales;
    test::runProcess({"/usr/bin/localedef", "-i", "de_DE", "-f", "UTF-8", (locales.path() / "de_DE.UTF-8").string()});
    const char* oldPath = std::getenv("LOCPATH");
    // Copied because the setenv below may invalidate the pointer that getenv returned.
    std::string saved = oldPath ? oldPath : "";
    ::setenv("LOCPATH", locales.path().c_str(), 1);
    const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    char buf[16];
    // A probe: only if printf itself writes a comma here does the label's point prove anything.
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    const std::string printed = buf;
    const std::string label = CommandText::sizeLabel(1572864);
    // Locale and LOCPATH are restored before the skip and the checks, since either may leave the
    // test and later tests share this process.
    std::setlocale(LC_NUMERIC, "C");
    if (oldPath) ::setenv("LOCPATH", saved.c_str(), 1);
    else ::unsetenv("LOCPATH");

    if (!german) GTEST_SKIP() << "no German locale";
    EXPECT_EQ(printed, "1,5") << "the locale is active";
    EXPECT_EQ(label, "1.5 MB");
}

// The limit counts characters as a reader sees them, not bytes, and the ellipsis comes on top of
// it. Each line break becomes one space, so a blank line leaves two. For 150 times "ab\n", 300
// characters are 100 units, whose last space stays before " …".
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
    for (const auto& c : cases) EXPECT_EQ(CommandText::shortened(c.text, c.limit), c.expected) << c.text.substr(0, 40);
}

// The whole text must be an integer, so "5x" and "1.5" give the default of 30. Negative numbers
// become 0, and values too large are capped at 1000000000, even those that overflow 64 bits.
TEST(CommandText, MaxHitsOption) {
    const std::pair<std::optional<std::string>, int> cases[] = {
        {std::nullopt, 30}, {"", 30}, {"zehn", 30}, {"5x", 30}, {"1.5", 30},
        {"5", 5}, {"+7", 7}, {"0", 0}, {"-3", 0},
        // Beyond every limit: as many as there are, like any other large number.
        {"9999999999", 1000000000}, {"99999999999999999999", 1000000000},
        {"-99999999999999999999", 0},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(CommandText::maxHits(value), expected) << value.value_or("(none)");
}
