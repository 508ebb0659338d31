#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Text helpers over UTF-8. Every length limit counts user-perceived characters (grapheme
// clusters), and every search compares folded text.
namespace brinquell::text {

bool isValidUtf8(std::string_view s);

// Invalid sequences become U+FFFD, so the result is always valid UTF-8.
std::string sanitizeUtf8(std::string_view s);

std::size_t graphemeCount(std::string_view s);

// Byte length of the first `count` grapheme clusters (the whole length when shorter).
std::size_t graphemePrefixBytes(std::string_view s, std::size_t count);

// The first `count` grapheme clusters, whole when the text is shorter; no ellipsis.
std::string graphemePrefix(std::string_view s, std::size_t count);

// The last `count` grapheme clusters.
std::string graphemeSuffix(std::string_view s, std::size_t count);

// Byte offsets at which each grapheme cluster starts, plus the total length at the end.
std::vector<std::size_t> graphemeBoundaries(std::string_view s);

// The one folding function: compatibility decomposition, composition, case folding and mark
// stripping, without a locale ("ÜBER" → "uber", full-width "Ａ" → "a").
std::string fold(std::string_view s);

// Folds and also reports, for every byte of the result, the byte offset in `s` of the source
// character it came from; `sourceOffsets` gets one extra entry at the end holding `s.size()`.
std::string foldWithOffsets(std::string_view s, std::vector<std::size_t>& sourceOffsets);

// Trimming with the two character sets: spaces and tabs (Unicode Zs and tab), or those plus
// line breaks (LF, CR, VT, FF, NEL, LS, PS).
std::string_view trimWhitespace(std::string_view s);
std::string_view trimWhitespaceAndNewlines(std::string_view s);
bool isWhitespaceChar(char32_t c);
bool isNewlineChar(char32_t c);

// The text on one line: every line break (LF, CR, CR LF, VT, FF, NEL, LS, PS) becomes one blank.
// For fields that a reader takes line by line, so that no field can begin a line of its own.
std::string oneLine(std::string_view s);

// Text for a terminal or a reader of plain text, where a control character would steer the
// display (ESC sequences set titles and colours, CR overwrites a line, a bidi override reorders
// it). A field shown on one line: line breaks become blanks as in `oneLine`; other C0 controls
// and DEL become their visible symbols (U+2400…); C1 controls, bidi controls (marks,
// embeddings, overrides, isolates) and invalid UTF-8 become U+FFFD. Tabs stay.
std::string shownLine(std::string_view s);
// Text of many lines: the same, except that every line break (CR LF, CR, VT, FF, NEL, LS, PS)
// becomes one LF.
std::string shownText(std::string_view s);

// Zero-width spaces, joiners, soft hyphens and the like: characters shown as nothing.
bool isDefaultIgnorable(char32_t c);

// A character can be made of any number of code points; texts cut to a number of characters are
// also cut to this many bytes per character, between code points.
inline constexpr std::size_t kMaxCharacterBytes = 32;

// The start of the code point that holds byte `at` (`s.size()` for `at` at or past the end).
std::size_t codePointStart(std::string_view s, std::size_t at);

// Small helpers.
bool startsWith(std::string_view s, std::string_view prefix);
bool endsWith(std::string_view s, std::string_view suffix);
bool contains(std::string_view s, std::string_view needle);
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);
std::vector<std::string_view> split(std::string_view s, char separator);
std::string join(const std::vector<std::string>& parts, std::string_view separator);
std::string toLowerAscii(std::string_view s);

// How many bytes a character that starts with `lead` has: 1 to 4; 0 for a byte that starts none.
inline std::size_t utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xC2) return 0;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return lead < 0xF5 ? 4 : 0;
}

struct Utf8Char {
    char32_t codePoint = 0;
    std::size_t length = 0;
};

// The character at `p`, which has `n` > 0 bytes: U+FFFD of length 1 for a byte that does not
// begin the shortest whole form of a code point up to U+10FFFF that is no surrogate. The one
// UTF-8 decoder; inline, as the search runs it over every byte of a session.
inline Utf8Char decodeUtf8At(const unsigned char* p, std::size_t n) {
    const unsigned char b = p[0];
    const std::size_t length = utf8Length(b);
    if (length == 1) return {b, 1};
    constexpr Utf8Char invalid{0xFFFD, 1};
    if (length == 0 || length > n) return invalid;
    char32_t c = b & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((p[k] & 0xC0) != 0x80) return invalid;
        c = (c << 6) | (p[k] & 0x3F);
    }
    static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return invalid;
    return {c, length};
}

// Decodes one code point at `pos`, moving `pos` on; U+FFFD for an invalid byte.
inline char32_t decodeUtf8(std::string_view s, std::size_t& pos) {
    const Utf8Char c = decodeUtf8At(reinterpret_cast<const unsigned char*>(s.data()) + pos, s.size() - pos);
    pos += c.length;
    return c.codePoint;
}

// One code point of a text as `forEachCodePoint` walks it: `codePoint` at the bytes [start, end).
struct CodePointAt {
    char32_t codePoint;
    std::size_t start;
    std::size_t end;
    bool ascii() const { return codePoint < 0x80; }
    // A byte that begins no valid character, read as U+FFFD.
    bool invalid() const { return codePoint == 0xFFFD && end - start == 1; }
};

// Walks `s` one code point at a time, in order, ASCII without decoding: the one walk over UTF-8
// text. `step` gets each `CodePointAt`; when it returns a bool, false stops the walk.
template <typename Step>
void forEachCodePoint(std::string_view s, Step&& step) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    for (std::size_t pos = 0; pos < s.size();) {
        const Utf8Char c = p[pos] < 0x80 ? Utf8Char{p[pos], 1} : decodeUtf8At(p + pos, s.size() - pos);
        const CodePointAt at{c.codePoint, pos, pos + c.length};
        pos = at.end;
        if constexpr (std::is_same_v<decltype(step(at)), bool>) {
            if (!step(at)) return;
        } else {
            step(at);
        }
    }
}

void appendUtf8(std::string& out, char32_t c);

}  // namespace brinquell::text

namespace brinquell::text {

// Canonical composition (NFC), so that texts that differ only in how an umlaut is spelled
// (precomposed, or base letter and combining mark) compare equal. Invalid UTF-8 comes back as
// it was.
std::string composed(std::string_view s);

}  // namespace brinquell::text
