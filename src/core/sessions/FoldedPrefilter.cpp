#include "sessions/FoldedPrefilter.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "foundation/Files.h"
#include "foundation/JsonEscape.h"
#include "foundation/Localization.h"
#include "foundation/Text.h"
#include "model/SearchQuery.h"

namespace brinquell {

namespace {

bool isAsciiAlnum(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// ---- the table of multi-byte characters ----
//
// One entry per code point, filled on first use from text::fold: the folding function stays the
// only authority, and a run touches only the few characters its files hold. Entry layout: byte 0
// is 1 once computed, byte 1 the length of the mapping, bytes 2 to 7 its ASCII bytes. Every code
// point maps to at most 6 bytes (the longest are the unit squares, "㎯" → "rad s2"); a longer
// mapping would be folded again on every use rather than cut.
constexpr std::size_t kCodePoints = 0x110000;
constexpr std::size_t kMaxInline = 6;
constexpr std::uint64_t kComputed = 1;
constexpr std::uint64_t kLong = 0xFF;

std::atomic<std::uint64_t>* table() {
    // calloc: the pages of characters nobody meets are never touched.
    static auto* t = static_cast<std::atomic<std::uint64_t>*>(std::calloc(kCodePoints, sizeof(std::uint64_t)));
    return t;
}

// What a character alone folds to, reduced to ASCII letters and digits with one blank between
// runs; one blank when nothing of that kind is left; nothing for what folds to nothing.
std::string reduce(char32_t c) {
    std::string utf8;
    text::appendUtf8(utf8, c);
    std::string folded = text::fold(utf8);
    if (folded.empty()) return {};
    std::string out;
    bool gap = false;
    for (unsigned char b : folded) {
        if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b + 32);
        if (isAsciiAlnum(b)) {
            if (gap && !out.empty()) out += ' ';
            gap = false;
            out += static_cast<char>(b);
        } else {
            gap = true;
        }
    }
    return out.empty() ? std::string(" ") : out;
}

std::uint64_t computeEntry(std::atomic<std::uint64_t>& slot, char32_t c) {
    std::uint64_t e;
    std::string m = reduce(c);
    if (m.size() > kMaxInline) {
        e = kComputed | (kLong << 8);
    } else {
        e = kComputed | (static_cast<std::uint64_t>(m.size()) << 8);
        for (std::size_t i = 0; i < m.size(); ++i)
            e |= static_cast<std::uint64_t>(static_cast<unsigned char>(m[i])) << (16 + 8 * i);
    }
    // Two threads may compute the same entry; they store the same value.
    slot.store(e, std::memory_order_relaxed);
    return e;
}

// Writes the view of one character; may write up to 8 bytes past what it returns (the view
// buffer has room for that).
inline char* emitCodePoint(std::atomic<std::uint64_t>* tab, char32_t c, char* out) {
    if (c < 0x80) {
        char b = static_cast<char>(c);
        *out++ = (b >= 'A' && b <= 'Z') ? static_cast<char>(b + 32) : b;
        return out;
    }
    if ((c >= 0xD800 && c < 0xE000) || c >= kCodePoints) {
        *out++ = ' ';
        return out;
    }
    std::uint64_t e = tab[c].load(std::memory_order_relaxed);
    if (!e) e = computeEntry(tab[c], c);
    std::size_t len = (e >> 8) & 0xFF;
    if (len == kLong) {
        std::string m = reduce(c);
        std::memcpy(out, m.data(), m.size());
        return out + m.size();
    }
    std::uint64_t chars = e >> 16;
    std::memcpy(out, &chars, 8);
    return out + len;
}

// ---- looking only around a needle's rarest letter ----
//
// Most pieces of a file hold no needle, and the rarest letter of a needle is rare in the raw
// bytes as well. So the raw bytes are searched for what can give that letter in the view: the
// letter in either case, a "\u" escape, or the first byte of a character whose fold may hold
// it. Only the run around such a place is folded and searched.
//
// Runs end at separators: ASCII bytes other than letters, digits and the backslash. Such a byte
// is never part of a character or of the hex digits of an escape, so the reading of the view
// starts afresh after it; and it stands for itself in the view (after a backslash as well), so
// no needle reaches over it. The view of the bytes between two separators is therefore exactly
// that part of the whole view.

bool isSeparator(unsigned char b) {
    auto lower = static_cast<unsigned char>(b | 0x20);
    return b < 0x80 && b != '\\' && !(lower >= 'a' && lower <= 'z') && !(b >= '0' && b <= '9');
}

const std::array<bool, 256>& separators() {
    static const std::array<bool, 256> t = [] {
        std::array<bool, 256> t{};
        for (int b = 0; b < 256; ++b) t[b] = isSeparator(static_cast<unsigned char>(b));
        return t;
    }();
    return t;
}

// Bit of an ASCII letter (lower case) or digit in a set of them.
std::uint64_t letterBit(unsigned char c) {
    if (c >= 'a' && c <= 'z') return 1ull << (c - 'a');
    if (c >= '0' && c <= '9') return 1ull << (26 + c - '0');
    return 0;
}

// The lower-case letters and digits in the view of one code point.
std::uint64_t viewLetters(std::atomic<std::uint64_t>* tab, char32_t c) {
    if (c < 0x80) {
        unsigned char b = static_cast<unsigned char>(c);
        return letterBit((b >= 'A' && b <= 'Z') ? static_cast<unsigned char>(b + 32) : b);
    }
    if ((c >= 0xD800 && c < 0xE000) || c >= kCodePoints) return 0;
    std::uint64_t e = tab[c].load(std::memory_order_relaxed);
    if (!e) e = computeEntry(tab[c], c);
    std::size_t len = (e >> 8) & 0xFF;
    std::uint64_t bits = 0;
    if (len == kLong) {
        for (unsigned char b : reduce(c)) bits |= letterBit(b);
        return bits;
    }
    for (std::size_t i = 0; i < len; ++i) bits |= letterBit(static_cast<unsigned char>(e >> (16 + 8 * i)));
    return bits;
}

// For every byte from 0xC0 up: the letters and digits that a character starting with it may
// give. Exact for two-byte characters (a few thousand, folded once); every longer character is
// looked at where it stands.
const std::array<std::uint64_t, 64>& leadLetters() {
    static const std::array<std::uint64_t, 64> t = [] {
        std::array<std::uint64_t, 64> t{};
        auto* tab = table();
        for (char32_t c = 0x80; c < 0x800; ++c) t[(c >> 6) & 0x3F] |= viewLetters(tab, c);
        for (unsigned b = 0xE0; b <= 0xF4; ++b) t[b - 0xC0] = ~0ull;
        return t;
    }();
    return t;
}

// Letters and digits from rare to common in session files (prose, code, hex ids and times).
constexpr std::string_view kRareFirst = "zqjxkvwygbfpmhl9876543urscdnoiat210e";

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
        auto* tab = table();
        for (char32_t i = 0; i < 64 * 64; ++i) {
            b.afterE2[i >> 6] |= viewLetters(tab, 0x2000 + i);
            b.afterF09F[i >> 6] |= viewLetters(tab, 0x1F000 + i);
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

NeedleScan::RareLetter rareLetterOf(const std::string& needle) {
    NeedleScan::RareLetter r;
    std::size_t best = kRareFirst.size();
    for (char c : needle) best = std::min(best, kRareFirst.find(c));
    r.letter = kRareFirst[best];
    const auto letter = static_cast<unsigned char>(r.letter);
    const std::uint64_t bit = letterBit(letter);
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

// Lists the places in [i, end) that may give the letter (a candidate byte or a "\u"), at most
// `limit` (up to kListed); returns where the search stopped, `end` when it got through.
constexpr std::size_t kListed = 256;

std::size_t listCandidatesBytewise(const NeedleScan::RareLetter& r, const unsigned char* p, std::size_t i,
                                   std::size_t end, std::size_t limit, std::uint32_t* out, std::size_t& count) {
    for (; i < end && count < limit; ++i)
        if (r.candidate[p[i]] || (p[i] == '\\' && i + 1 < end && p[i + 1] == 'u'))
            out[count++] = static_cast<std::uint32_t>(i);
    return i;
}

#if defined(__x86_64__)
// 32 bytes at a time: each byte's low and high half looked up in the tables, a candidate where
// both lookups share a bit; 0xE2 and 0xF0 0x9F by the byte after them; a "\u" on its own.
struct Avx2Classes {
    __m256i low, high, afterE2Low, afterE2High, afterF09FLow, afterF09FHigh, nibble;
};

// All ones for the bytes of `v` outside the set.
__attribute__((target("avx2"))) inline __m256i notInSet(__m256i v, __m256i low, __m256i high, __m256i nibble) {
    __m256i classes = _mm256_and_si256(_mm256_shuffle_epi8(low, _mm256_and_si256(v, nibble)),
                                       _mm256_shuffle_epi8(high, _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble)));
    return _mm256_cmpeq_epi8(classes, _mm256_setzero_si256());
}

__attribute__((target("avx2"))) inline __m256i table16(const std::uint8_t* t) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(t)));
}

__attribute__((target("avx2"))) inline unsigned candidateBits(const Avx2Classes& k, const unsigned char* p) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
    __m256i third = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 2));
    // 0xE2 before a byte of the set; 0xF0 unless before 0x9F and a byte outside the set.
    __m256i e2 = _mm256_andnot_si256(notInSet(second, k.afterE2Low, k.afterE2High, k.nibble),
                                     _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(0xE2))));
    __m256i f0 = _mm256_andnot_si256(
        _mm256_and_si256(_mm256_cmpeq_epi8(second, _mm256_set1_epi8(static_cast<char>(0x9F))),
                         notInSet(third, k.afterF09FLow, k.afterF09FHigh, k.nibble)),
        _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(0xF0))));
    __m256i escape = _mm256_and_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\\')),
                                      _mm256_cmpeq_epi8(second, _mm256_set1_epi8('u')));
    __m256i other = _mm256_or_si256(_mm256_or_si256(e2, f0), escape);
    // A candidate: in the set on its own, or one of the others.
    return ~static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_andnot_si256(other, notInSet(v, k.low, k.high, k.nibble))));
}

__attribute__((target("avx2"))) std::size_t listCandidatesAvx2(const NeedleScan::RareLetter& r,
                                                                 const unsigned char* p, std::size_t i,
                                                                 std::size_t end, std::size_t limit,
                                                                 std::uint32_t* out, std::size_t& count) {
    const Avx2Classes k = {table16(r.low),         table16(r.high),         table16(r.afterE2Low),
                           table16(r.afterE2High), table16(r.afterF09FLow), table16(r.afterF09FHigh),
                           _mm256_set1_epi8(0x0F)};
    // 64 bytes a round, with one branch, which is seldom taken.
    for (; i + 66 <= end; i += 64) {
        if (count + 64 > limit) return i;
        std::uint64_t hit = candidateBits(k, p + i) | static_cast<std::uint64_t>(candidateBits(k, p + i + 32)) << 32;
        for (; hit; hit &= hit - 1)
            out[count++] = static_cast<std::uint32_t>(i + static_cast<std::size_t>(__builtin_ctzll(hit)));
    }
    return listCandidatesBytewise(r, p, i, end, limit, out, count);
}
#endif

std::size_t listCandidates(const NeedleScan::RareLetter& r, const unsigned char* p, std::size_t i, std::size_t end,
                           std::size_t limit, std::uint32_t* out, std::size_t& count) {
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) return listCandidatesAvx2(r, p, i, end, limit, out, count);
#endif
    return listCandidatesBytewise(r, p, i, end, limit, out, count);
}

// Whether the view of one code point holds `letter`.
bool viewHolds(char32_t c, unsigned char letter) {
    if (c < 0x80) return ((c >= 'A' && c <= 'Z') ? c + 32 : c) == letter;
    if ((c >= 0xD800 && c < 0xE000) || c >= kCodePoints) return false;
    auto* tab = table();
    std::uint64_t e = tab[c].load(std::memory_order_relaxed);
    if (!e) e = computeEntry(tab[c], c);
    if (((e >> 8) & 0xFF) == kLong) return reduce(c).find(static_cast<char>(letter)) != std::string::npos;
    // Whether a byte of the mapping is the letter: the bytes past it are 0, never a letter.
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    std::uint64_t x = (e >> 16) ^ (ones * letter);
    return ((x - ones) & ~x & highs) != 0;
}

// Whether what starts at p[c] gives `letter` in the view, read as the view reads it from there
// (a backslash that an earlier one escapes is taken as an escape: at worst one run too many).
bool givesLetter(const unsigned char* p, std::size_t c, std::size_t end, unsigned char letter) {
    const unsigned char b = p[c];
    if (b < 0x80) {
        if (b != '\\') return true;  // the letter itself
        // No separator stands inside an escape, so the bytes up to `end` settle it.
        const auto escape = json::readUnicodeEscape(p + c, end - c, true);
        return escape.kind == json::UnicodeEscape::Kind::character && viewHolds(escape.codePoint, letter);
    }
    // A candidate byte from 0xC0 up begins a character of 2, 3 or 4 bytes, or is invalid (a blank).
    static constexpr std::uint8_t kLength[4] = {2, 2, 3, 4};
    const std::size_t len = kLength[(b >> 4) & 3];
    if (b >= 0xF8 || c + len > end) return false;
    char32_t cp = b & (0xFF >> (len + 1));
    unsigned invalid = 0;  // stays 0 while every further byte is 10xxxxxx
    for (std::size_t k = 1; k < len; ++k) {
        unsigned char cb = p[c + k];
        invalid |= (cb & 0xC0u) ^ 0x80u;
        cp = (cp << 6) | (cb & 0x3F);
    }
    static constexpr char32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (invalid || cp < kMinimum[len]) return false;
    return viewHolds(cp, letter);
}

enum class Around { found, absent, unsure };

// Whether an escape that starts before p[x] may reach it: a backslash right before it, or a
// "\u" less than six bytes before it.
bool escapeReaches(const unsigned char* p, std::size_t x) {
    if (x > 0 && p[x - 1] == '\\') return true;
    for (std::size_t y = x >= 5 ? x - 5 : 0; y + 1 < x; ++y)
        if (p[y] == '\\' && p[y + 1] == 'u') return true;
    return false;
}

// For the letter itself at p[c]: amid plain ASCII (no backslash, no byte from 0x80 up, no
// escape reaching in) the view is the bytes lower-cased, one for one. So the needle is compared
// in place, outwards from c, at each position where it holds the letter; a plain byte that
// differs rules that position out. Unsure where a byte that is not plain comes first, or where
// the needle would reach past the bytes at hand.
Around aroundLetter(const unsigned char* p, std::size_t c, std::size_t end, std::string_view needle,
                    unsigned char letter) {
    const std::size_t m = needle.size();
    auto differs = [&](std::size_t x, std::size_t s, bool& plain) {
        unsigned char b = p[x];
        plain = b < 0x80 && b != '\\';
        return ((b >= 'A' && b <= 'Z') ? b + 32 : b) != static_cast<unsigned char>(needle[x - s]);
    };
    bool unsure = false;
    for (std::size_t j = 0; j < m; ++j) {
        if (static_cast<unsigned char>(needle[j]) != letter) continue;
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

#if !defined(__SSE2__)
// Marks (high bit) the bytes of `w` equal to `c`; may also mark a byte c ^ 1 right after a
// marked one, which only sends such a word down the careful path.
inline std::uint64_t bytesEqual(std::uint64_t w, unsigned char c) {
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    std::uint64_t x = w ^ (ones * c);
    return (x - ones) & ~x & highs;
}

// 8 bytes that fold to themselves (lower-cased): plain ASCII, where no backslash starts a
// "\u" escape and none is the last byte (it could pair with the next word's first byte). Other
// escapes ("\n", "\"", "\\") stay as they are in the view, so they need no care.
inline bool plainAscii(std::uint64_t w) {
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    if (w & highs) return false;
    std::uint64_t backslash = bytesEqual(w, '\\');
    if (!backslash) return true;
    return ((backslash << 8) & bytesEqual(w, 'u')) == 0 && (backslash >> 56) == 0;
}

// Lower-cases the ASCII letters of 8 plain ASCII bytes.
inline std::uint64_t lowerAscii(std::uint64_t w) {
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    std::uint64_t geA = w + ones * (0x80 - 'A');
    std::uint64_t gtZ = w + ones * (0x80 - 'Z' - 1);
    std::uint64_t upper = geA & ~gtZ & highs;
    return w | (upper >> 2);
}
#endif

}  // namespace

namespace foldedview {

const char* find(const char* text, std::size_t size, std::string_view needle) {
    const std::size_t m = needle.size();
    if (m == 0) return text;
    if (m > size) return nullptr;
    const std::size_t last = size - m;  // the last start that fits
    std::size_t i = 0;
#if defined(__SSE2__)
    // Candidates are the starts where the needle's first and last bytes both stand; only they are
    // compared in full. Rare in a view, so the scan runs at the width of the registers.
    if (m >= 2) {
        const __m128i first = _mm_set1_epi8(needle.front());
        const __m128i tail = _mm_set1_epi8(needle.back());
        for (; i + 16 <= last + 1; i += 16) {
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + m - 1));
            unsigned candidates =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, tail))));
            while (candidates) {
                std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(candidates));
                if (std::memcmp(text + at + 1, needle.data() + 1, m - 2) == 0) return text + at;
                candidates &= candidates - 1;
            }
        }
    }
#endif
    for (; i <= last; ++i)
        if (text[i] == needle.front() && std::memcmp(text + i, needle.data(), m) == 0) return text + i;
    return nullptr;
}


Written write(std::string_view in, bool final, char* out) {
    auto* tab = table();
    char* o = out;
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const std::size_t n = in.size();
    std::size_t i = 0;
    while (i < n) {
#if defined(__SSE2__)
        // Fast path: 16 bytes at a time, lower-cased at once; the bytes before the first one that
        // needs care are taken. Care needs a non-ASCII byte, and a backslash before "u" (an
        // escape that stands for a character) or before another backslash (the pair decides what
        // the next backslash means). Every other escape ("\n", "\"") is its own two bytes in the
        // view, so lower-casing both is right, also when the pair straddles two blocks.
        while (i + 17 <= n) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
            // 'A'..'Z' moved to the bottom of the signed range, the only bytes below -102.
            __m128i moved = _mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(128 - 'A')));
            __m128i upper = _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(-128 + 26)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_or_si128(v, _mm_and_si128(upper, _mm_set1_epi8(0x20))));
            const __m128i backslash = _mm_set1_epi8('\\');
            __m128i escapeNeedsCare = _mm_and_si128(
                _mm_cmpeq_epi8(v, backslash),
                _mm_or_si128(_mm_cmpeq_epi8(after, _mm_set1_epi8('u')), _mm_cmpeq_epi8(after, backslash)));
            unsigned care = static_cast<unsigned>(_mm_movemask_epi8(v) | _mm_movemask_epi8(escapeNeedsCare));
            if (!care) {
                o += 16;
                i += 16;
                continue;
            }
            unsigned k = static_cast<unsigned>(__builtin_ctz(care));
            o += k;
            i += k;
            // A two-byte character (a letter with a mark, most often) is read right here, and
            // the wide reading goes on after it. Its second byte lies within the 17 loaded.
            if (p[i] >= 0xC2 && p[i] < 0xE0 && (p[i + 1] & 0xC0) == 0x80) {
                o = emitCodePoint(tab, static_cast<char32_t>(((p[i] & 0x1F) << 6) | (p[i + 1] & 0x3F)), o);
                i += 2;
                continue;
            }
            break;
        }
#else
        // Fast path: whole words of plain ASCII.
        while (i + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            if (!plainAscii(w)) break;
            w = lowerAscii(w);
            std::memcpy(o, &w, 8);
            o += 8;
            i += 8;
        }
#endif
        if (i >= n) break;
        unsigned char b = p[i];
        if (b < 0x80 && b != '\\') {
            *o++ = (b >= 'A' && b <= 'Z') ? static_cast<char>(b + 32) : static_cast<char>(b);
            ++i;
            continue;
        }
        if (b == '\\') {
            // A JSON escape. "\uXXXX" stands for a character (a surrogate pair for one); any other
            // escape is kept as its two bytes, so an escaped backslash never starts a second escape.
            const auto escape = json::readUnicodeEscape(p + i, n - i, final);
            if (escape.kind == json::UnicodeEscape::Kind::cutOff) break;
            if (escape.kind == json::UnicodeEscape::Kind::character) {
                o = emitCodePoint(tab, escape.codePoint, o);
                i += escape.length;
                continue;
            }
            *o++ = '\\';
            ++i;
            // A multi-byte character after it is read on its own.
            if (i < n && p[i] < 0x80) {
                *o++ = (p[i] >= 'A' && p[i] <= 'Z') ? static_cast<char>(p[i] + 32) : static_cast<char>(p[i]);
                ++i;
            }
            continue;
        }
        // A multi-byte character.
        std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
        if (len == 0 || b >= 0xF8) {
            *o++ = ' ';
            ++i;
            continue;
        }
        if (i + len > n) {
            if (!final) break;
            // Cut off at the very end: an invalid byte.
            *o++ = ' ';
            ++i;
            continue;
        }
        char32_t c = b & (0xFF >> (len + 1));
        bool valid = true;
        for (std::size_t k = 1; k < len; ++k) {
            unsigned char cb = p[i + k];
            if ((cb & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (cb & 0x3F);
        }
        static constexpr char32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (!valid || c < kMinimum[len]) {
            *o++ = ' ';
            ++i;
            continue;
        }
        o = emitCodePoint(tab, c, o);
        i += len;
    }
    return {i, static_cast<std::size_t>(o - out)};
}

std::string of(std::string_view in) {
    std::string out(maxSize(in.size()), '\0');
    out.resize(write(in, true, out.data()).written);
    return out;
}

}  // namespace foldedview

namespace Commands {

Needles prefilterNeedles(std::string_view raw) {
    // Words the reader writes into messages itself, with a blank or line break on each side: a
    // needle inside one of them may be missing from the bytes of a file that matches.
    static const std::vector<std::string> ownWords = [] {
        std::vector<std::string> words;
        for (const char* w : {"Bild", "Werkzeug"}) words.push_back(text::fold(w));
        words.push_back(text::fold(l10n::translate("brinquell::SessionParser", "Dokument")));
        return words;
    }();
    Needles needles;
    auto take = [&](const std::string& run) {
        if (run.size() < 3) return;
        for (const auto& w : ownWords)
            if (w.find(run) != std::string::npos) return;
        if (std::find(needles.begin(), needles.end(), run) == needles.end()) needles.push_back(run);
    };
    const SearchQuery query(raw);
    for (const auto& term : query.terms()) {
        std::string run;
        for (unsigned char c : term) {
            if (isAsciiAlnum(c)) {
                run += static_cast<char>(c);
            } else {
                take(run);
                run.clear();
            }
        }
        take(run);
    }
    return needles;
}

bool containsAll(std::string_view bytes, const Needles& needles) {
    if (needles.empty()) return true;
    thread_local ViewBuffer view;
    NeedleScan scan(needles, view);
    constexpr std::size_t kPiece = 1u << 20;
    std::size_t pos = 0;
    while (pos < bytes.size() && !scan.allFound()) {
        std::size_t end = std::min(bytes.size(), pos + kPiece);
        bool final = end == bytes.size();
        std::size_t used = scan.feed(bytes.substr(pos, end - pos), final);
        // A piece always holds more than one character, so something is always used.
        pos += used;
    }
    return scan.allFound();
}

}  // namespace Commands

// ---- NeedleScan ----

NeedleScan::NeedleScan(const Commands::Needles& needles, ViewBuffer& buffer)
    : needles_(needles), missing_(needles.size()), found_(needles.size(), false), view_(buffer) {
    std::size_t longest = 0;
    for (const auto& n : needles) longest = std::max(longest, n.size());
    keep_ = longest ? longest - 1 : 0;
    rare_.reserve(needles.size());
    for (const auto& n : needles) rare_.push_back(rareLetterOf(n));
}

std::size_t NeedleScan::feed(std::string_view bytes, bool final) {
    // Small pieces: the view stays in the cache, and a scan that has found everything stops
    // without folding the rest of a block.
    constexpr std::size_t kPiece = 64u << 10;
    std::size_t pos = 0;
    while (missing_ != 0 && pos < bytes.size()) {
        std::size_t len = std::min(kPiece, bytes.size() - pos);
        bool last = pos + len == bytes.size();
        std::size_t used = feedPiece(bytes.substr(pos, len), final && last);
        pos += used;
        if (used < len && (last || used == 0)) break;
    }
    return missing_ == 0 ? bytes.size() : pos;
}

std::size_t NeedleScan::feedPiece(std::string_view bytes, bool final) {
    std::size_t need = kept_ + foldedview::maxSize(bytes.size());
    if (need > view_.capacity) {
        // Room for the carried end as well, so that equal pieces never grow the buffer again.
        need += keep_;
        auto bigger = std::make_unique_for_overwrite<char[]>(need);
        if (kept_) std::memcpy(bigger.get(), view_.bytes.get(), kept_);
        view_.bytes = std::move(bigger);
        view_.capacity = need;
    }
    if (wholePieces_ != 0) {
        --wholePieces_;
    } else if (std::size_t used = feedAroundRareLetters(bytes, final); used != kFoldWhole) {
        return used;
    }
    char* view = view_.bytes.get();
    auto w = foldedview::write(bytes, final, view + kept_);
    std::size_t size = kept_ + w.written;
    for (std::size_t k = 0; k < needles_.size(); ++k) {
        if (found_[k]) continue;
        const auto& needle = needles_[k];
        if (foldedview::find(view, size, needle) != nullptr) {
            found_[k] = true;
            --missing_;
        }
    }
    kept_ = std::min(keep_, size);
    std::memmove(view, view + size - kept_, kept_);
    return w.used;
}

std::size_t NeedleScan::feedAroundRareLetters(std::string_view bytes, bool final) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto& separator = separators();
    const std::size_t n = bytes.size();
    // Up to the last separator, unless the bytes end the text: what follows it may go on in the
    // next piece, which starts afresh after it.
    std::size_t end = n;
    if (!final) {
        while (end > 0 && !separator[p[end - 1]]) --end;
        if (end == 0) return kFoldWhole;
    }
    // When the letters are not rare here after all, folding the whole piece is cheaper. A run
    // costs about as much as folding 100 bytes more than it holds, so give up when the places
    // stand closer than every 128 bytes, or after spending half of what folding the piece costs.
    const std::size_t budget = n / 2 + 1024;
    std::size_t spent = 0;
    char* view = view_.bytes.get() + kept_;  // the end of the previous view stays in front
    // The view of [from, to), searched for the needle `k` (for every missing one when `k` is
    // past the end), together with the kept end of the previous view when `from` is 0.
    auto searchRun = [&](std::size_t from, std::size_t to, std::size_t k) {
        auto w = foldedview::write(bytes.substr(from, to - from), final && to == n, view);
        const char* text = from == 0 ? view_.bytes.get() : view;
        const std::size_t size = from == 0 ? kept_ + w.written : w.written;
        for (std::size_t i = 0; i < needles_.size(); ++i) {
            if (found_[i] || (k < needles_.size() && i != k)) continue;
            if (foldedview::find(text, size, needles_[i]) != nullptr) {
                found_[i] = true;
                --missing_;
            }
        }
    };
    auto runEnd = [&](std::size_t at) {
        while (at < end && !separator[p[at]]) ++at;
        return at < end ? at + 1 : end;
    };
    // The end of the previous view goes on into the first run of this piece whatever it holds.
    std::size_t start = 0;
    if (kept_ != 0) {
        start = runEnd(0);
        spent += start;
        searchRun(0, start, needles_.size());
    }
    for (std::size_t k = 0; k < needles_.size() && missing_ != 0; ++k) {
        const RareLetter& rare = rare_[k];
        const auto letter = static_cast<unsigned char>(rare.letter);
        std::size_t at = start;  // where the runs searched so far end
        std::size_t listedUpTo = start;
        while (!found_[k] && listedUpTo < end) {
            std::uint32_t listed[kListed];
            std::size_t count = 0;
            const std::size_t from = std::max(at, listedUpTo);
            // A short first list tells soon enough whether the places are rare.
            listedUpTo = listCandidates(rare, p, from, end, from == start ? kListed / 2 : kListed, listed, count);
            spent += 4 * count;
            if (count >= 8 && listedUpTo - from < 128 * count) {
                wholePieces_ = 7;  // and most likely in the next pieces too
                return kFoldWhole;
            }
            if (spent > budget) return kFoldWhole;
            for (std::size_t i = 0; i < count && !found_[k]; ++i) {
                const std::size_t c = listed[i];
                if (c < at || !givesLetter(p, c, end, letter)) continue;
                if (p[c] < 0x80 && p[c] != '\\') {
                    spent += 8 + needles_[k].size();
                    Around around = aroundLetter(p, c, end, needles_[k], letter);
                    if (around == Around::absent) continue;
                    if (around == Around::found) {
                        found_[k] = true;
                        --missing_;
                        break;
                    }
                }
                std::size_t runStart = c;
                while (runStart > start && !separator[p[runStart - 1]]) --runStart;
                std::size_t to = runEnd(c + 1);
                spent += to - runStart + 100;
                if (spent > budget) return kFoldWhole;
                searchRun(runStart, to, k);
                at = to;
            }
        }
    }
    kept_ = 0;  // the piece ends after a separator, or the text ends
    return missing_ == 0 ? n : end;
}

// ---- reading a live file ----

FileScan scanFile(const std::filesystem::path& file, const Commands::Needles& needles, ScanBuffer& buffer,
                  const std::function<void()>& afterBlock) {
    buffer.wholeFile = {};
    auto in = files::InputFile::open(file);
    if (!in) return FileScan::unreadable;
    if (needles.empty()) return FileScan::allFound;
    if (!buffer.bytes) {
        buffer.capacity = ScanBuffer::kBlockSize;
        buffer.bytes = std::make_unique_for_overwrite<char[]>(buffer.capacity);
    }
    NeedleScan scan(needles, buffer.view);
    const std::int64_t end = in->size();
    std::int64_t offset = 0;
    std::size_t carried = 0;  // bytes of a cut-off character at the buffer's front
    while (offset < end) {
        std::size_t want = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(buffer.capacity - carried), end - offset));
        std::int64_t n = in->readAt(offset, buffer.bytes.get() + carried, want);
        // A read error or a file cut shorter meanwhile ends the file here.
        if (n <= 0) break;
        offset += n;
        std::size_t have = carried + static_cast<std::size_t>(n);
        bool final = offset >= end;
        std::size_t used = scan.feed(std::string_view(buffer.bytes.get(), have), final);
        if (scan.allFound()) {
            if (offset == n && final) buffer.wholeFile = std::string_view(buffer.bytes.get(), have);
            return FileScan::allFound;
        }
        carried = have - used;
        std::memmove(buffer.bytes.get(), buffer.bytes.get() + used, carried);
        if (afterBlock) afterBlock();
    }
    // What was cut off at an early end still counts as read.
    if (carried) scan.feed(std::string_view(buffer.bytes.get(), carried), true);
    return scan.allFound() ? FileScan::allFound : FileScan::notAll;
}

}  // namespace brinquell
