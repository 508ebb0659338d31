#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Small text pieces of the command-line reports and the session transcripts they print.
namespace brinquell::CommandText {

// The size of a transcript: "1.5 MB" from 1 MiB on (one decimal, always a decimal point),
// below that whole KiB but at least "1 KB"; an unknown size reads "1 KB".
std::string sizeLabel(std::optional<std::int64_t> bytes);

// A text on one line (every line feed becomes a blank), cut after `limit` characters with
// " …" when it is longer.
std::string shortened(std::string_view text, std::size_t limit);

// The value of "--max": a decimal whole number with an optional sign gives at most 1000000000,
// 0 for a negative one (0 shows all); anything else (also an empty value) gives the default 30.
int maxHits(const std::optional<std::string>& value);

}  // namespace brinquell::CommandText
