#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The folded view of raw bytes (UTF-8, usually JSON) in which the search looks for its needles:
// ASCII letters lower-cased, every other ASCII byte as it is; a multi-byte character, or a JSON
// "\uXXXX" escape of one (a surrogate pair read as one character, a half without its partner as
// U+FFFD, as the session reader reads them), written as FoldedCharacters gives it; an invalid
// byte as a blank. Every run of ASCII letters and digits in the folded text of what the reader
// reads is therefore also in the view.
namespace brinquell::FoldedView {

// Writes the view of `in` to `out`, which must have room for maxSize(in.size()) bytes. Unless
// `final`, it stops before a character or escape that `in` cuts off, which the caller hands in
// again with the next bytes.
struct Written {
    std::size_t used = 0;     // bytes of `in`
    std::size_t written = 0;  // bytes of `out`
};
Written write(std::string_view in, bool final, char* out);

// Room for the view of `n` bytes: one byte gives at most 3 (a 2-byte character becomes "1 4").
constexpr std::size_t maxSize(std::size_t n) { return 3 * n + 16; }

// The view of a whole text.
std::string of(std::string_view in);

// The first place where `needle` stands in the `size` bytes at `text`; null when nowhere.
const char* find(const char* text, std::size_t size, std::string_view needle);

}  // namespace brinquell::FoldedView
