#include "markdown/TextCuts.h"

#include <QTextLayout>

#include <algorithm>

#include "foundation/Text.h"

namespace brinquell::TextCuts {

namespace {

// A long line is laid out this many bytes at a time: wrapping depends only on the text from the
// start of a line on, so each window starts again at the last line it did not finish.
constexpr std::size_t kWindowBytes = 16 * 1024;

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// `pos` moved back to the start of the character it lies in.
std::size_t charStart(std::string_view s, std::size_t pos) {
    while (pos > 0 && pos < s.size() && isContinuation(static_cast<unsigned char>(s[pos]))) --pos;
    return pos;
}

// The UTF-16 offset of every byte offset that starts a character of `s`, and one past the end.
std::vector<std::size_t> utf16Offsets(std::string_view s) {
    std::vector<std::size_t> out(s.size() + 1, 0);
    std::size_t units = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        out[i] = units;
        const auto c = static_cast<unsigned char>(s[i]);
        if (!isContinuation(c)) units += c >= 0xF0 ? 2 : 1;
    }
    out[s.size()] = units;
    return out;
}

// The bytes [begin, end) of `text` where its visual lines start, laid out at `geometry`.
std::vector<std::size_t> wrapStarts(const StyledText& text, std::size_t begin, std::size_t end,
                                    const Geometry& geometry, const CancelToken& cancel) {
    std::vector<std::size_t> starts{begin};
    std::size_t at = begin;
    const QTextOption option = layoutOption();
    // The text item is given geometry.font and shows it rounded.
    const QFont font = shownFont(geometry.font);
    while (at < end && !cancel.isCancelled()) {
        const std::size_t windowEnd =
            end - at <= kWindowBytes ? end : charStart(text.plain, at + kWindowBytes);
        const std::string_view window(text.plain.data() + at, windowEnd - at);
        const auto units = utf16Offsets(window);
        QTextLayout layout(QString::fromUtf8(window.data(), static_cast<qsizetype>(window.size())), font);
        layout.setTextOption(option);
        QList<QTextLayout::FormatRange> formats;
        for (const auto& run : text.runs) {
            if (run.end <= at || run.start >= windowEnd) continue;
            const unsigned widthAttributes = StyledText::code | StyledText::strong | StyledText::markBold | StyledText::emphasis;
            if (!(run.attributes & widthAttributes)) continue;
            QTextLayout::FormatRange range;
            const std::size_t from = std::max(run.start, at) - at, to = std::min(run.end, windowEnd) - at;
            range.start = static_cast<int>(units[from]);
            range.length = static_cast<int>(units[to] - units[from]);
            if (run.attributes & (StyledText::strong | StyledText::markBold)) range.format.setFontWeight(QFont::Bold);
            if (run.attributes & StyledText::emphasis) range.format.setFontItalic(true);
            if (run.attributes & StyledText::code) range.format.setFontFamilies(QStringList{geometry.monoFamily});
            formats.append(range);
        }
        layout.setFormats(formats);
        std::vector<std::size_t> lineStarts;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(geometry.width);
            lineStarts.push_back(static_cast<std::size_t>(line.textStart()));
        }
        layout.endLayout();
        // UTF-16 offsets back to bytes: the offsets table is ascending.
        std::vector<std::size_t> bytes;
        bytes.reserve(lineStarts.size());
        std::size_t b = 0;
        for (std::size_t unit : lineStarts) {
            while (b < window.size() && (units[b] < unit || isContinuation(static_cast<unsigned char>(window[b])))) ++b;
            bytes.push_back(at + b);
        }
        const bool last = windowEnd == end;
        // The window's last line may go on past it: it is laid out again at the start of the next.
        const std::size_t keep = last || bytes.size() < 2 ? bytes.size() : bytes.size() - 1;
        for (std::size_t i = 1; i < keep; ++i) starts.push_back(bytes[i]);
        if (last) break;
        const std::size_t next = keep < bytes.size() ? bytes[keep] : windowEnd;
        // A window of one unbroken line (no room for a second one): go on after it.
        at = next > at ? next : windowEnd;
        if (starts.back() != at) starts.push_back(at);
    }
    return starts;
}

// Where a line longer than one part is cut, as positions inside (begin, end).
std::vector<std::size_t> lineCuts(const StyledText& text, std::size_t begin, std::size_t end, const Geometry& geometry,
                                  const CancelToken& cancel) {
    std::vector<std::size_t> cuts;
    if (geometry.width > 0) {
        // Whole visual lines go together, as many as fit the limit (at least one).
        const auto starts = wrapStarts(text, begin, end, geometry, cancel);
        std::size_t piece = begin;
        for (std::size_t i = 1; i < starts.size(); ++i) {
            const std::size_t next = i + 1 < starts.size() ? starts[i + 1] : end;
            if (next - piece > kPartBytes && starts[i] > piece) {
                cuts.push_back(starts[i]);
                piece = starts[i];
            }
        }
        return cuts;
    }
    std::size_t start = begin;
    const std::string_view s = text.plain;
    while (end - start > kPartBytes) {
        const std::string_view rest = s.substr(start, end - start);
        std::size_t cut = text::graphemePrefixBytes(rest, kLineChars);
        if (cut >= rest.size()) break;
        // After a space in the piece's last quarter, when there is one: the cut then falls where
        // the line could have wrapped anyway.
        const std::size_t space = rest.substr(0, cut).rfind(' ');
        if (space != std::string_view::npos && space + 1 >= cut - cut / 4) cut = space + 1;
        start += cut;
        cuts.push_back(start);
    }
    return cuts;
}

}  // namespace

QTextOption layoutOption(bool wrap) {
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    return option;
}

QFont shownFont(QFont font) {
    if (font.pointSizeF() > 0) font.setPointSizeF(qRound(font.pointSizeF() * 2.0) / 2.0);
    return font;
}

qreal advance(const QString& text, const QFont& font) {
    QTextLayout layout(text, shownFont(font));
    layout.setTextOption(layoutOption(false));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    qreal width = 0;
    if (line.isValid()) {
        line.setNumColumns(static_cast<int>(text.size()));
        width = line.naturalTextWidth();
    }
    layout.endLayout();
    return width;
}

bool isLong(std::string_view text) {
    if (text.size() > kPartBytes) return true;
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= kPartLines;
}

std::vector<Part> cut(const StyledText& text, const Geometry& geometry, const CancelToken& cancel) {
    const std::string_view s = text.plain;
    if (!isLong(s)) return {Part{0, s.size()}};
    std::vector<Part> parts;
    std::size_t start = 0;  // of the part being gathered
    std::size_t lines = 0;  // lines in it
    std::size_t at = 0;     // start of the next line
    while (at < s.size()) {
        const std::size_t newline = s.find('\n', at);
        const std::size_t end = newline == std::string_view::npos ? s.size() : newline;
        if (end - at > kPartBytes) {
            // A long line: what came before is a part of its own, then the line in pieces; its
            // last piece gathers the lines after it.
            if (at > start) parts.push_back({start, at - 1});
            start = at;
            for (std::size_t cutAt : lineCuts(text, at, end, geometry, cancel)) {
                parts.push_back({start, cutAt});
                start = cutAt;
            }
            lines = 0;
        } else if (at > start && (lines >= kPartLines || end - start > kPartBytes)) {
            parts.push_back({start, at - 1});
            start = at;
            lines = 0;
        }
        ++lines;
        if (newline == std::string_view::npos) break;
        at = newline + 1;
    }
    // The last part runs to the end, a trailing line break included.
    parts.push_back({start, s.size()});
    return parts;
}

std::vector<std::size_t> lineStarts(const StyledText& text, const Geometry& geometry, const CancelToken& cancel) {
    auto starts = wrapStarts(text, 0, text.plain.size(), geometry, cancel);
    if (cancel.isCancelled()) return {};
    return starts;
}

std::vector<Part> cutPlain(std::string_view text) {
    if (!isLong(text)) return {Part{0, text.size()}};
    return cut(StyledText::fromPlain(std::string(text)), Geometry{});
}

std::vector<Part> cutCode(std::string_view s) {
    if (!isLong(s)) return {Part{0, s.size()}};
    std::vector<Part> parts;
    std::size_t start = 0, lines = 0, at = 0;
    while (at < s.size()) {
        const std::size_t newline = s.find('\n', at);
        const std::size_t end = newline == std::string_view::npos ? s.size() : newline;
        const bool wide = end - at > kPartBytes;
        // A wide line stands alone; the lines before it are a part, and so are the ones after.
        if (at > start && (wide || lines >= kPartLines || end - start > kPartBytes)) {
            parts.push_back({start, at - 1});
            start = at;
            lines = 0;
        }
        ++lines;
        if (newline == std::string_view::npos) break;
        if (wide) {
            parts.push_back({start, end});
            start = newline + 1;
            lines = 0;
        }
        at = newline + 1;
    }
    if (start < s.size() || parts.empty()) parts.push_back({start, s.size()});
    return parts;
}

StyledText slice(const StyledText& text, Part part) {
    StyledText out;
    part.end = std::min(part.end, text.plain.size());
    part.begin = std::min(part.begin, part.end);
    out.plain = text.plain.substr(part.begin, part.end - part.begin);
    for (const auto& run : text.runs) {
        if (run.end <= part.begin || run.start >= part.end) continue;
        out.runs.push_back(StyledText::Run{std::max(run.start, part.begin) - part.begin,
                                           std::min(run.end, part.end) - part.begin, run.attributes, run.link});
    }
    return out;
}

}  // namespace brinquell::TextCuts
