#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brinquell {
struct RareLetter;
}

// The vector code of the search's byte scan, one function per kernel and job, and the choice of
// kernel. The widest kernel this machine runs is chosen once; a test forces each in turn, so
// that every kernel the machine has is checked against the same answers. The portable kernel
// (plain C++ over 64-bit words) is always built.
namespace brinquell::ScanKernels {

enum class Kernel {
    portable,  // any processor
    sse2,      // 16 bytes at a time (every x86-64 processor)
    avx2,      // 32 bytes at a time where the candidate places of a rare letter are listed
};

// Every kernel this machine runs, the portable one first.
std::vector<Kernel> available();

// The kernel in use: the widest available, unless one is forced.
Kernel current();

// Uses `kernel` for every scan from now on (it must be available); nothing goes back to the
// widest. For tests.
void force(std::optional<Kernel> kernel);

std::string_view name(Kernel kernel);

// ---- copying the plain bytes of the folded view ----
//
// A byte stands for itself in the view (an ASCII letter lower-cased) when it is ASCII, except a
// backslash before "u" (an escape that stands for a character) or before another backslash (the
// pair decides what the next backslash means). Every other escape ("\n", "\"") is its own two
// bytes in the view, so lower-casing both is right, also where the pair straddles two blocks.
// These copy such bytes from `p` (`n` of them) to `out`, lower-cased, a block at a time while a
// block and one byte are left, and stop right before the first byte that needs care; they return
// how many they copied, and may write up to a block past that.

// Marks (high bit) the bytes of `w` equal to `c`. Never misses one; may also mark a byte above
// a marked one, which only ends a copy early.
inline std::uint64_t bytesEqual(std::uint64_t w, unsigned char c) {
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    const std::uint64_t x = w ^ (ones * c);
    return (x - ones) & ~x & highs;
}

inline std::size_t copyPlainWords(const unsigned char* p, std::size_t n, char* out) {
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    std::size_t i = 0;
    for (; i + 9 <= n; i += 8) {
        std::uint64_t w, next;
        std::memcpy(&w, p + i, 8);
        std::memcpy(&next, p + i + 1, 8);  // the byte after each one
        const std::uint64_t care = (w | (bytesEqual(w, '\\') & (bytesEqual(next, 'u') | bytesEqual(next, '\\')))) & highs;
        // Bytes from 0x80 up may carry into the bytes above them; none is kept.
        const std::uint64_t upper = (w + ones * (0x80 - 'A')) & ~(w + ones * (0x80 - 'Z' - 1)) & highs;
        w |= upper >> 2;
        std::memcpy(out + i, &w, 8);
        if (care) return i + static_cast<std::size_t>(__builtin_ctzll(care)) / 8;
    }
    return i;
}

#if defined(__SSE2__)
inline std::size_t copyPlainSse2(const unsigned char* p, std::size_t n, char* out) {
    std::size_t i = 0;
    for (; i + 17 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
        // 'A'..'Z' moved to the bottom of the signed range, the only bytes below -102.
        const __m128i moved = _mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(128 - 'A')));
        const __m128i upper = _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(-128 + 26)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(v, _mm_and_si128(upper, _mm_set1_epi8(0x20))));
        const __m128i backslash = _mm_set1_epi8('\\');
        const __m128i escapeNeedsCare = _mm_and_si128(
            _mm_cmpeq_epi8(v, backslash),
            _mm_or_si128(_mm_cmpeq_epi8(after, _mm_set1_epi8('u')), _mm_cmpeq_epi8(after, backslash)));
        if (const auto care = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(v, escapeNeedsCare))))
            return i + static_cast<std::size_t>(__builtin_ctz(care));
    }
    return i;
}
#endif

// ---- finding a needle in a view ----
//
// The first place where `needle` (2 bytes or more) starts among the first `starts` places of
// `text` (which has starts + needle.size() - 1 bytes); `starts` when nowhere. Candidates are the
// places where the needle's first and last bytes both stand; only they are compared in full.

inline std::size_t findPortable(const char* text, std::size_t starts, std::string_view needle) {
    const std::size_t m = needle.size();
    for (std::size_t i = 0; i < starts; ++i)
        if (text[i] == needle.front() && text[i + m - 1] == needle.back() && std::memcmp(text + i, needle.data(), m) == 0)
            return i;
    return starts;
}

#if defined(__SSE2__)
inline std::size_t findSse2(const char* text, std::size_t starts, std::string_view needle) {
    const std::size_t m = needle.size();
    const __m128i first = _mm_set1_epi8(needle.front());
    const __m128i last = _mm_set1_epi8(needle.back());
    std::size_t i = 0;
    for (; i + 16 <= starts; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + m - 1));
        auto candidates =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        for (; candidates; candidates &= candidates - 1) {
            const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(candidates));
            if (std::memcmp(text + at + 1, needle.data() + 1, m - 2) == 0) return at;
        }
    }
    const std::size_t rest = findPortable(text + i, starts - i, needle);
    return i + rest;
}
#endif

// ---- listing the places that may give a rare letter ----
//
// The places in p[i, end) that may give the letter of `r` in the view (a byte of its candidate
// set, or a "\u"), written to `out` until `count` reaches `limit`; returns where the listing
// stopped, `end` when it got through.

std::size_t listCandidatesPortable(const RareLetter& r, const unsigned char* p, std::size_t i, std::size_t end,
                                   std::size_t limit, std::uint32_t* out, std::size_t& count);
#if defined(__x86_64__)
std::size_t listCandidatesAvx2(const RareLetter& r, const unsigned char* p, std::size_t i, std::size_t end,
                               std::size_t limit, std::uint32_t* out, std::size_t& count);
#endif

}  // namespace brinquell::ScanKernels
