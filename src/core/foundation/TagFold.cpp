/*
 * Finds the reading of a code point in the generated runs. The first call to `of` expands the
 * entries and points each ASCII character at its reading; these statics are then just read, so
 * returned references stay valid.
 */
#include "foundation/TagFold.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace brinquell::TagFold {

namespace {

std::vector<Reading> readings() {
    std::vector<Reading> out(kEntryCount);
    for (std::size_t i = 0; i < kEntryCount; ++i) {
        out[i].kind = kEntries[i].kind;
        out[i].vanishes = kEntries[i].vanishes;
        std::string_view forms = kEntries[i].forms;
        while (!forms.empty()) {
            const std::size_t end = std::min(forms.find(' '), forms.size());
            out[i].forms.emplace_back(forms.substr(0, end));
            // The last form has no blank after it: `end + 1` would pass the end there, which
            // remove_prefix does not allow.
            forms.remove_prefix(std::min(end + 1, forms.size()));
        }
    }
    return out;
}

const Reading& lookUp(const std::vector<Reading>& all, char32_t c) {
    const Run* end = kRuns + kRunCount;
    // Finds the first run that starts after `c`; the one before holds it. With runs at 0, 48 and
    // 58, 50 finds 58 and steps back to 48.
    const Run* run = std::upper_bound(kRuns, end, c, [](char32_t wanted, const Run& r) { return wanted < r.first; });
    return all[(run - 1)->entry];
}

}  // namespace

const Reading& of(char32_t c) {
    static const std::vector<Reading> all = readings();
    // ASCII without the search: most text of every kind is mostly ASCII.
    static const std::array<const Reading*, 128> ascii = [] {
        std::array<const Reading*, 128> out{};
        for (char32_t a = 0; a < 128; ++a) out[a] = &lookUp(all, a);
        return out;
    }();
    static const Reading outside;
    if (c < 128) return *ascii[c];
    if (c > 0x10FFFF) return outside;
    return lookUp(all, c);
}

}  // namespace brinquell::TagFold
