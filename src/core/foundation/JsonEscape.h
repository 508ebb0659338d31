#pragma once

#include <cstddef>

// The "\uXXXX" escapes of JSON strings, read as the session reader reads them. Light and inline:
// the search reads them in raw bytes, and the reader mends broken ones with them before parsing.
namespace brinquell::json {

// The value of a hexadecimal digit, -1 for any other byte.
inline int hexDigit(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<unsigned char>(c | 0x20);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

struct UnicodeEscape {
    enum class Kind {
        none,       // not a "\u" with four hexadecimal digits: the bytes stand for themselves
        character,  // `codePoint`, written in `length` bytes
        cutOff,     // the bytes at hand end before that can be told
    };
    Kind kind = Kind::none;
    char32_t codePoint = 0;
    std::size_t length = 0;
    bool lone = false;  // a surrogate without its partner, read as U+FFFD
};

// The escape at `p` (`n` bytes at hand, p[0] a backslash). A high surrogate followed by an
// escaped low one is the one character of the pair (12 bytes); any other surrogate stands for
// U+FFFD, as the reader mends a text cut inside a pair. Unless `final`, what the bytes at hand
// leave open (they end in an escape that may still turn out whole, or after a high surrogate
// that its partner may still follow) is cut off; never when a byte that follows settles it.
inline UnicodeEscape readUnicodeEscape(const unsigned char* p, std::size_t n, bool final) {
    using Kind = UnicodeEscape::Kind;
    if (n < 2) return {final ? Kind::none : Kind::cutOff};
    if (p[1] != 'u') return {};
    char32_t unit = 0;
    for (std::size_t k = 2; k < 6; ++k) {
        if (k >= n) return {final ? Kind::none : Kind::cutOff};
        const int h = hexDigit(p[k]);
        if (h < 0) return {};
        unit = unit * 16 + static_cast<char32_t>(h);
    }
    if (unit < 0xD800 || unit > 0xDFFF) return {Kind::character, unit, 6};
    const UnicodeEscape lone{Kind::character, 0xFFFD, 6, true};
    if (unit > 0xDBFF) return lone;
    // "\uDC00" to "\uDFFF" must follow.
    char32_t low = 0;
    for (std::size_t k = 6; k < 12; ++k) {
        if (k >= n) return final ? lone : UnicodeEscape{Kind::cutOff};
        const unsigned char b = p[k];
        const int h = hexDigit(b);
        const bool fits = k == 6 ? b == '\\' : k == 7 ? b == 'u' : k == 8 ? h == 0xD : k == 9 ? h >= 0xC : h >= 0;
        if (!fits) return lone;
        if (k >= 8) low = low * 16 + static_cast<char32_t>(h);
    }
    return {Kind::character, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), 12};
}

}  // namespace brinquell::json
