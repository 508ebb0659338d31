#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace brinquell::HandoverWriter {

// Material of more characters than this in total is condensed before the final call.
inline constexpr std::size_t condenseThreshold = 650000;
// The size of one condensing part.
inline constexpr std::size_t partSize = 450000;

// Packs the text along blank lines into parts of at most `size` characters (grapheme clusters).
// A packed part ends with "\n\n", which the size does not count; a paragraph longer than `size`
// is cut into slices of exactly `size` characters. A text of at most `size` characters is
// returned whole, an empty text as one empty part. `size` must be at least 1.
std::vector<std::string> split(std::string_view text, std::size_t size);

}  // namespace brinquell::HandoverWriter
