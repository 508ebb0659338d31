/*
 * Measures a long code line once, in pieces of about kStepBytes, and answers from the running
 * widths where a byte stands and which piece covers a stretch of pixels. index fills two arrays of
 * equal length; xAt searches the byte offsets and window the distances, so both need them in
 * ascending order.
 */
#include "markdown/CodeLines.h"

#include <QFontInfo>

#include <algorithm>

#include "markdown/TextCuts.h"

namespace brinquell::CodeLines {

namespace {

// In UTF-8 the bytes after a character's first have the form 10xxxxxx: of "é" (C3 A9) only A9
// matches.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

bool printableAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

}  // namespace

Index index(std::string_view line, const QFont& font) {
    Index out;
    out.bytes.push_back(0);
    out.x.push_back(0);
    // In a font of fixed pitch, every printable ASCII letter takes the same room: most of a long
    // line (base64, minified code, a log) is counted, not laid out.
    const bool fixed = QFontInfo(font).fixedPitch();
    const double letter = TextCuts::advance(QStringLiteral("0"), font);
    std::size_t at = 0;
    while (at < line.size()) {
        // The cut then moves on past continuation bytes, so that no character is split between two
        // pieces. 1200 ASCII bytes give the places 0, 512, 1024 and 1200.
        std::size_t end = std::min(line.size(), at + kStepBytes);
        while (end < line.size() && isContinuation(static_cast<unsigned char>(line[end]))) ++end;
        const std::string_view piece = line.substr(at, end - at);
        const double width =
            fixed && printableAscii(piece)
                ? letter * static_cast<double>(piece.size())
                : TextCuts::advance(QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size())), font);
        out.bytes.push_back(end);
        out.x.push_back(out.x.back() + width);
        at = end;
    }
    return out;
}

double xAt(const Index& index, std::string_view line, std::size_t at, const QFont& font) {
    if (index.bytes.empty()) return 0;
    at = std::min(at, line.size());
    // With places 0, 512 and 1024 and `at` 600, this finds 1024; the place before it is 512, so
    // just 88 bytes are measured.
    const auto after = std::upper_bound(index.bytes.begin(), index.bytes.end(), at);
    const std::size_t place = after == index.bytes.begin() ? 0 : static_cast<std::size_t>(after - index.bytes.begin()) - 1;
    const std::size_t from = std::min(index.bytes[place], at);
    const std::string_view piece = line.substr(from, at - from);
    return index.x[place] + TextCuts::advance(QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size())), font);
}

Window window(const Index& index, double from, double to, double margin) {
    // An empty line has the single place 0 and so no piece to lay out.
    if (index.bytes.size() < 2) return {};
    // The last place at or before the left edge, the first at or after the right one.
    const auto left = std::upper_bound(index.x.begin(), index.x.end(), std::max(0.0, from - margin));
    const std::size_t first = left == index.x.begin() ? 0 : static_cast<std::size_t>(left - index.x.begin()) - 1;
    const auto right = std::lower_bound(index.x.begin(), index.x.end(), to + margin);
    const std::size_t last = right == index.x.end()
                                 ? index.x.size() - 1
                                 : std::max(first + 1, static_cast<std::size_t>(right - index.x.begin()));
    return Window{index.bytes[first], index.bytes[last], index.x[first], index.x[last]};
}

}  // namespace brinquell::CodeLines
