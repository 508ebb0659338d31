#include "scan/FoldedCharacters.h"

#include <cstdlib>
#include <string>

#include "foundation/Text.h"

namespace brinquell::FoldedCharacters {

namespace {

constexpr std::size_t kMaxInline = 6;

// What a character alone folds to, reduced to ASCII letters and digits with one blank between
// runs; one blank when nothing of that kind is left; nothing for what folds to nothing.
std::string reduce(char32_t c) {
    std::string utf8;
    text::appendUtf8(utf8, c);
    const std::string folded = text::fold(utf8);
    if (folded.empty()) return {};
    std::string out;
    bool gap = false;
    for (unsigned char b : folded) {
        if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b + 32);
        if (letterBit(b)) {
            if (gap && !out.empty()) out += ' ';
            gap = false;
            out += static_cast<char>(b);
        } else {
            gap = true;
        }
    }
    return out.empty() ? std::string(" ") : out;
}

}  // namespace

namespace detail {

std::atomic<std::uint64_t>* table() {
    // calloc: the pages of characters nobody meets are never touched.
    static auto* t = static_cast<std::atomic<std::uint64_t>*>(std::calloc(kCodePoints, sizeof(std::uint64_t)));
    return t;
}

std::uint64_t compute(char32_t c) {
    const std::string m = reduce(c);
    std::uint64_t e;
    if (m.size() > kMaxInline) {
        e = kComputed | (kLong << 8);
    } else {
        e = kComputed | (static_cast<std::uint64_t>(m.size()) << 8);
        for (std::size_t i = 0; i < m.size(); ++i)
            e |= static_cast<std::uint64_t>(static_cast<unsigned char>(m[i])) << (16 + 8 * i);
    }
    // Two threads may compute the same entry; they store the same value.
    table()[c].store(e, std::memory_order_relaxed);
    return e;
}

char* writeLong(char32_t c, char* out) {
    const std::string m = reduce(c);
    std::memcpy(out, m.data(), m.size());
    return out + m.size();
}

}  // namespace detail

std::uint64_t letters(char32_t c) {
    if (c < 0x80) {
        const auto b = static_cast<unsigned char>(c);
        return letterBit((b >= 'A' && b <= 'Z') ? static_cast<unsigned char>(b + 32) : b);
    }
    if ((c >= 0xD800 && c < 0xE000) || c >= detail::kCodePoints) return 0;
    const std::uint64_t e = detail::entry(c);
    const std::size_t length = (e >> 8) & 0xFF;
    std::uint64_t bits = 0;
    if (length == detail::kLong) {
        for (unsigned char b : reduce(c)) bits |= letterBit(b);
        return bits;
    }
    for (std::size_t i = 0; i < length; ++i) bits |= letterBit(static_cast<unsigned char>(e >> (16 + 8 * i)));
    return bits;
}

}  // namespace brinquell::FoldedCharacters
