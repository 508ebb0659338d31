#include "scan/RareLetter.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "foundation/JsonEscape.h"
#include "foundation/Text.h"
#include "scan/FoldedCharacters.h"
#include "scan/ScanKernels.h"

namespace brinquell {

namespace {

// Letters and digits from rare to common in session files.
constexpr std::string_view kRareFirst = "zqjxkvwygbfpmhl9876543urscdnoiat210e";

// For every byte from 0xC0 up: the letters and digits that a character starting with it may
// give. Exact for two-byte characters (a few thousand, folded once); every longer character is
// looked at where it stands.
const std::array<std::uint64_t, 64>& leadLetters() {
    static const std::array<std::uint64_t, 64> t = [] {
        std::array<std::uint64_t, 64> t{};
        for (char32_t c = 0x80; c < 0x800; ++c) t[(c >> 6) & 0x3F] |= FoldedCharacters::letters(c);
        for (unsigned b = 0xE0; b <= 0xF4; ++b) t[b - 0xC0] = ~0ull;
        return t;
    }();
    return t;
}

// The letters and digits that the characters of two busy blocks may give, per 64 characters:
// U+2000 to U+2FFF (punctuation, arrows, box drawing; 0xE2 and one further byte) and U+1F000 to
// U+1FFFF (emoji; 0xF0 0x9F and one further byte). Dashes, quotes, arrows and emoji are common
// in sessions and give no letter, but both blocks also hold some that do ("ⓩ", "🅩").
struct BusyBlocks {
    std::array<std::uint64_t, 64> afterE2{};
    std::array<std::uint64_t, 64> afterF09F{};
};

const BusyBlocks& busyBlocks() {
    static const BusyBlocks b = [] {
        BusyBlocks b;
        for (char32_t i = 0; i < 64 * 64; ++i) {
            b.afterE2[i >> 6] |= FoldedCharacters::letters(0x2000 + i);
            b.afterF09F[i >> 6] |= FoldedCharacters::letters(0x1F000 + i);
        }
        return b;
    }();
    return b;
}

// Tables for a byte set that uses at most eight high halves: one bit per high half, set in the
// low-half entries of its members, so that a byte is in the set when both lookups share a bit.
void classTables(const bool* set, std::uint8_t* low, std::uint8_t* high) {
    int bit = 0;
    for (unsigned h = 0; h < 16; ++h) {
        bool any = false;
        for (unsigned l = 0; l < 16; ++l) {
            if (!set[h << 4 | l]) continue;
            any = true;
            low[l] |= static_cast<std::uint8_t>(1u << bit);
        }
        if (any) high[h] = static_cast<std::uint8_t>(1u << bit++);
    }
}

// Whether an escape that starts before p[x] may reach it: a backslash right before it, or a
// "\u" less than six bytes before it.
bool escapeReaches(const unsigned char* p, std::size_t x) {
    if (x > 0 && p[x - 1] == '\\') return true;
    for (std::size_t y = x >= 5 ? x - 5 : 0; y + 1 < x; ++y)
        if (p[y] == '\\' && p[y + 1] == 'u') return true;
    return false;
}

}  // namespace

RareLetter RareLetter::of(std::string_view needle) {
    RareLetter r;
    std::size_t best = kRareFirst.size();
    for (char c : needle) best = std::min(best, kRareFirst.find(c));
    const auto letter = static_cast<unsigned char>(best < kRareFirst.size() ? kRareFirst[best] : needle.front());
    r.letter = static_cast<char>(letter);
    const std::uint64_t bit = FoldedCharacters::letterBit(letter);
    r.candidate[letter] = true;
    if (letter >= 'a' && letter <= 'z') r.candidate[letter - 32] = true;
    const auto& leads = leadLetters();
    for (unsigned b = 0xC0; b < 0x100; ++b) r.candidate[b] = (leads[b - 0xC0] & bit) != 0;
    // The vector lookup takes 0xE2 and 0xF0 up with the bytes after them. At most six high
    // halves (the letter, its capital, 0xC to 0xF), four for the bytes after (0x8 to 0xB).
    bool alone[256], afterE2[256] = {}, afterF09F[256] = {};
    std::copy(std::begin(r.candidate), std::end(r.candidate), alone);
    alone[0xE2] = alone[0xF0] = false;
    classTables(alone, r.low, r.high);
    const auto& busy = busyBlocks();
    for (unsigned s = 0; s < 64; ++s) {
        afterE2[0x80 | s] = (busy.afterE2[s] & bit) != 0;
        afterF09F[0x80 | s] = (busy.afterF09F[s] & bit) != 0;
    }
    classTables(afterE2, r.afterE2Low, r.afterE2High);
    classTables(afterF09F, r.afterF09FLow, r.afterF09FHigh);
    return r;
}

std::size_t RareLetter::list(const unsigned char* p, std::size_t i, std::size_t end, std::size_t limit,
                             std::uint32_t* out, std::size_t& count) const {
#if defined(__x86_64__)
    if (ScanKernels::current() == ScanKernels::Kernel::avx2)
        return ScanKernels::listCandidatesAvx2(*this, p, i, end, limit, out, count);
#endif
    return ScanKernels::listCandidatesPortable(*this, p, i, end, limit, out, count);
}

bool RareLetter::givenAt(const unsigned char* p, std::size_t c, std::size_t end) const {
    const auto l = static_cast<unsigned char>(letter);
    const unsigned char b = p[c];
    if (b < 0x80) {
        if (b != '\\') return true;  // the letter itself
        // No separator stands inside an escape, so the bytes up to `end` settle it.
        const auto escape = json::readUnicodeEscape(p + c, end - c, true);
        return escape.kind == json::UnicodeEscape::Kind::character && FoldedCharacters::holds(escape.codePoint, l);
    }
    return FoldedCharacters::holds(text::decodeUtf8At(p + c, end - c).codePoint, l);
}

RareLetter::Around RareLetter::around(const unsigned char* p, std::size_t c, std::size_t end,
                                      std::string_view needle) const {
    // Amid plain ASCII (no backslash, no byte from 0x80 up, no escape reaching in) the view is
    // the bytes lower-cased, one for one. So the needle is compared in place, outwards from c, at
    // each position where it holds the letter; a plain byte that differs rules that position
    // out. Unsure where a byte that is not plain comes first, or where the needle would reach
    // past the bytes at hand.
    const std::size_t m = needle.size();
    auto differs = [&](std::size_t x, std::size_t s, bool& plain) {
        unsigned char b = p[x];
        plain = b < 0x80 && b != '\\';
        return ((b >= 'A' && b <= 'Z') ? b + 32 : b) != static_cast<unsigned char>(needle[x - s]);
    };
    bool unsure = false;
    for (std::size_t j = 0; j < m; ++j) {
        if (needle[j] != letter) continue;
        if (c < j || c - j + m > end) {
            unsure = true;
            continue;
        }
        const std::size_t s = c - j;
        bool plain = true, mismatch = false;
        std::size_t left = c;  // the plain stretch compared runs from here to the right
        for (std::size_t x = c + 1; x < s + m && plain && !mismatch; ++x) mismatch = differs(x, s, plain);
        for (std::size_t x = c; x > s && plain && !mismatch; --x) {
            mismatch = differs(x - 1, s, plain);
            left = x - 1;
        }
        if (!plain || escapeReaches(p, left)) {
            unsure = true;
            continue;
        }
        if (!mismatch) return Around::found;
    }
    return unsure ? Around::unsure : Around::absent;
}

}  // namespace brinquell
