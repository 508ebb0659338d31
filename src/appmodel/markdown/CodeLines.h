#pragma once

#include <QFont>

#include <cstddef>
#include <string_view>
#include <vector>

namespace brinquell::CodeLines {

// Code lines are never wrapped: a code area scrolls sideways. A line longer than kWideBytes is
// not laid out whole (its text item would lay out megabytes at once, past what its coordinates
// can hold): it is shown a window at a time, the columns in view and a margin on either side,
// placed where they stand in the line. Where that is comes from an index of the line, made once
// (off the main thread for long texts).
inline constexpr std::size_t kWideBytes = 8000;
// The index has a place every this many bytes (at the start of a character).
inline constexpr std::size_t kStepBytes = 512;

struct Index {
    std::vector<std::size_t> bytes;  // where each place starts in the line; the first 0, the last its size
    std::vector<double> x;           // how far it stands from the line's start, in logical pixels
    double width() const { return x.empty() ? 0 : x.back(); }
};

// The index of `line` set in `font`, laid out as the code area lays out its text.
Index index(std::string_view line, const QFont& font);

// How far byte `at` of `line` (the start of a character) stands from the line's start: from the
// index's place before it, the rest measured.
double xAt(const Index& index, std::string_view line, std::size_t at, const QFont& font);

// The piece of a line to lay out: the bytes [begin, end), starting `x` from the line's start.
struct Window {
    std::size_t begin = 0;
    std::size_t end = 0;
    double x = 0;
    double right = 0;  // where it ends
    bool operator==(const Window&) const = default;
};
// The smallest piece between the index's places that holds [from - margin, to + margin].
Window window(const Index& index, double from, double to, double margin);

}  // namespace brinquell::CodeLines
