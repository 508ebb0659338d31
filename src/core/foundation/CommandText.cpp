#include "foundation/CommandText.h"

#include <algorithm>
#include <charconv>

#include "foundation/Text.h"

namespace brinquell::Commands {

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
    return std::to_string(std::max<std::int64_t>(1, n / 1024)) + " KB";
}

std::string shortened(std::string_view text, std::size_t limit) {
    std::string line = text::replaceAll(text, "\n", " ");
    if (text::graphemeCount(line) <= limit) return line;
    return text::graphemePrefix(line, limit) + " \u2026";
}

}  // namespace brinquell::Commands
