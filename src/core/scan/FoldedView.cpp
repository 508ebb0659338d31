#include "scan/FoldedView.h"

#include <cstring>

#include "foundation/JsonEscape.h"
#include "foundation/Text.h"
#include "scan/FoldedCharacters.h"
#include "scan/ScanKernels.h"

namespace brinquell::FoldedView {

namespace {

// Whether the `n` bytes at `p`, fewer than the character that p[0] begins needs, may still be
// the start of that character: a lead byte followed by continuation bytes only.
bool mayBeCutCharacter(const unsigned char* p, std::size_t n) {
    if (text::utf8Length(p[0]) <= n) return false;
    for (std::size_t k = 1; k < n; ++k)
        if ((p[k] & 0xC0) != 0x80) return false;
    return true;
}

template <ScanKernels::Kernel K>
Written writeWith(std::string_view in, bool final, char* out) {
    char* o = out;
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const std::size_t n = in.size();
    std::size_t i = 0;
    while (i < n) {
        // Whole blocks of bytes that stand for themselves, up to the first that needs care.
        std::size_t plain;
#if defined(__SSE2__)
        if constexpr (K != ScanKernels::Kernel::portable) plain = ScanKernels::copyPlainSse2(p + i, n - i, o);
        else
#endif
            plain = ScanKernels::copyPlainWords(p + i, n - i, o);
        i += plain;
        o += plain;
        if (i >= n) break;
        const unsigned char b = p[i];
        if (b < 0x80 && b != '\\') {
            *o++ = (b >= 'A' && b <= 'Z') ? static_cast<char>(b + 32) : static_cast<char>(b);
            ++i;
            continue;
        }
        if (b == '\\') {
            const auto escape = json::readUnicodeEscape(p + i, n - i, final);
            if (escape.kind == json::UnicodeEscape::Kind::cutOff) break;
            if (escape.kind == json::UnicodeEscape::Kind::character) {
                o = FoldedCharacters::write(escape.codePoint, o);
                i += escape.length;
                continue;
            }
            // Any other escape is kept as its two bytes, so an escaped backslash never starts a
            // second escape; a character after the backslash is read on its own.
            *o++ = '\\';
            ++i;
            if (i < n && p[i] < 0x80) {
                *o++ = (p[i] >= 'A' && p[i] <= 'Z') ? static_cast<char>(p[i] + 32) : static_cast<char>(p[i]);
                ++i;
            }
            continue;
        }
        if (!final && mayBeCutCharacter(p + i, n - i)) break;
        const auto c = text::decodeUtf8At(p + i, n - i);
        o = FoldedCharacters::write(c.codePoint, o);
        i += c.length;
    }
    return {i, static_cast<std::size_t>(o - out)};
}

}  // namespace

Written write(std::string_view in, bool final, char* out) {
    switch (ScanKernels::current()) {
        case ScanKernels::Kernel::portable: return writeWith<ScanKernels::Kernel::portable>(in, final, out);
        default: return writeWith<ScanKernels::Kernel::sse2>(in, final, out);
    }
}

std::string of(std::string_view in) {
    std::string out(maxSize(in.size()), '\0');
    out.resize(write(in, true, out.data()).written);
    return out;
}

const char* find(const char* text, std::size_t size, std::string_view needle) {
    const std::size_t m = needle.size();
    if (m == 0) return text;
    if (m > size) return nullptr;
    if (m == 1) return static_cast<const char*>(std::memchr(text, needle.front(), size));
    const std::size_t starts = size - m + 1;
    std::size_t at;
#if defined(__SSE2__)
    if (ScanKernels::current() != ScanKernels::Kernel::portable) at = ScanKernels::findSse2(text, starts, needle);
    else
#endif
        at = ScanKernels::findPortable(text, starts, needle);
    return at < starts ? text + at : nullptr;
}

}  // namespace brinquell::FoldedView
