/*
 * Formats sizes and one-line excerpts and parses a hit limit, in three independent functions that
 * answer odd input with a default or a bound instead of an error.
 */
#include "foundation/CommandText.h"

#include <algorithm>
#include <charconv>

#include "foundation/Text.h"

namespace brinquell::CommandText {

namespace {

constexpr int kDefaultMax = 30;
constexpr int kMostHits = 1000000000;

}  // namespace

std::string sizeLabel(std::optional<std::int64_t> bytes) {
    constexpr std::int64_t mib = 1048576;
    std::int64_t n = bytes.value_or(0);
    if (n >= mib) {
        // to_chars ignores the process locale, which would turn the point into a comma.
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, static_cast<double>(n) / mib,
                                 std::chars_format::fixed, 1);
        return std::string(buf, res.ptr) + " MB";
    }
    // Whole division drops the rest: 2560 bytes read as 2 KB and 1048575 as 1023 KB.
    return std::to_string(std::max<std::int64_t>(1, n / 1024)) + " KB";
}

int maxHits(const std::optional<std::string>& value) {
    if (!value) return kDefaultMax;
    std::string_view s = *value;
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return kDefaultMax;
    long long n = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    // Tested before the error code, because from_chars also consumes all digits of a number that
    // overflows: "12x" gives the default, while a row of twenty nines goes on to the cap.
    if (end != s.data() + s.size()) return kDefaultMax;
    if (negative) return 0;  // 0 or less: all
    // A number too large to hold is a large number all the same.
    if (ec == std::errc::result_out_of_range) return kMostHits;
    if (ec != std::errc()) return kDefaultMax;
    return n > kMostHits ? kMostHits : static_cast<int>(n);
}

std::string shortened(std::string_view text, std::size_t limit) {
    std::string line = text::replaceAll(text, "\n", " ");
    // The ellipsis is not part of the limit: with limit 3, "abcde" becomes "abc …".
    if (text::graphemeCount(line) <= limit) return line;
    return text::graphemePrefix(line, limit) + " \u2026";
}

}  // namespace brinquell::CommandText
