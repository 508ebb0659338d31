#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>

// What one character gives in the folded view of the search (see FoldedView): what the one
// folding function makes of it alone, reduced to ASCII letters and digits ("Ü" → "u", "ﬁ" →
// "fi", "Ａ" → "a"); nothing for a combining mark; one blank for anything else (an emoji, a
// Greek letter, U+FFFD). ASCII stands for itself, its letters lower-cased.
//
// One table entry per code point, filled on first use from text::fold, so that the folding
// function stays the only authority and a run touches only the few characters its files hold.
namespace brinquell::FoldedCharacters {

namespace detail {

// Entry layout: byte 0 is 1 once computed, byte 1 the length of the mapping, bytes 2 to 7 its
// ASCII bytes; a mapping longer than 6 bytes is marked and folded again on every use.
constexpr std::uint64_t kComputed = 1;
constexpr std::uint64_t kLong = 0xFF;
constexpr char32_t kCodePoints = 0x110000;

std::atomic<std::uint64_t>* table();
std::uint64_t compute(char32_t c);
char* writeLong(char32_t c, char* out);

inline std::uint64_t entry(char32_t c) {
    const std::uint64_t e = table()[c].load(std::memory_order_relaxed);
    return e ? e : compute(c);
}

}  // namespace detail

// Writes the view of `c` at `out` and returns its end; may write up to 8 bytes past it.
inline char* write(char32_t c, char* out) {
    if (c < 0x80) {
        *out++ = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : static_cast<char>(c);
        return out;
    }
    if ((c >= 0xD800 && c < 0xE000) || c >= detail::kCodePoints) {
        *out++ = ' ';
        return out;
    }
    const std::uint64_t e = detail::entry(c);
    const std::size_t length = (e >> 8) & 0xFF;
    if (length == detail::kLong) return detail::writeLong(c, out);
    const std::uint64_t bytes = e >> 16;
    // The mapping's first byte is the entry's lowest: copied as it lies in memory, it comes first
    // only on a little-endian machine.
    static_assert(std::endian::native == std::endian::little, "the folded view copies table entries bytewise");
    std::memcpy(out, &bytes, 8);
    return out + length;
}

// The lower-case ASCII letters and digits in the view of `c`, as bits: 'a' to 'z' are bits 0
// to 25, '0' to '9' bits 26 to 35.
std::uint64_t letters(char32_t c);

// The bit of one lower-case ASCII letter or digit; 0 for any other byte.
inline std::uint64_t letterBit(unsigned char c) {
    if (c >= 'a' && c <= 'z') return 1ull << (c - 'a');
    if (c >= '0' && c <= '9') return 1ull << (26 + c - '0');
    return 0;
}

// Whether the view of `c` holds the lower-case letter or digit `letter`.
inline bool holds(char32_t c, unsigned char letter) { return (letters(c) & letterBit(letter)) != 0; }

}  // namespace brinquell::FoldedCharacters
