#pragma once

#include <QFont>
#include <QString>
#include <QTextOption>

#include <cstddef>
#include <string_view>
#include <vector>

#include "foundation/ThreadPool.h"
#include "markdown/StyledText.h"

namespace brinquell::TextCuts {

// A text item lays out what it holds at once: a text longer than this is shown in parts, each
// its own item, so that no item ever lays out more than a few kilobytes. A part holds at most
// kPartLines lines and, unless it is one wrapped line, kPartBytes bytes.
inline constexpr std::size_t kPartLines = 100;
inline constexpr std::size_t kPartBytes = 8000;
// Without knowing where a long line wraps, it is cut every this many characters (user-perceived),
// after a space near the end where there is one.
inline constexpr std::size_t kLineChars = 2000;

// Where a text is shown: the width it wraps at (logical pixels; 0 while unknown) and the fonts it
// is set in. Bold, italic and inline code take their own widths, as the text item draws them.
struct Geometry {
    qreal width = 0;
    QFont font;
    QString monoFamily;
    bool operator==(const Geometry&) const = default;
};

// How the window's text items lay out: wrapped at word boundaries (anywhere within a word too
// long for a line), with the fonts' design metrics, as Qt Quick's text items do unless they are
// rendered natively. Every layout that must agree with what a text item shows uses this.
QTextOption layoutOption(bool wrap = true);
// The font a Qt Quick text item shows when it is given `font`: its point size to the nearest half
// point, as the item rounds it.
QFont shownFont(QFont font);
// The width of `text` on one line in `font` (as a text item shows it), laid out that way.
qreal advance(const QString& text, const QFont& font);

// One part: the bytes [begin, end) of the text. Parts follow each other in order; the line
// break between two parts that a line break separates belongs to neither.
struct Part {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool operator==(const Part&) const = default;
};

// Whether `text` needs more than one part (cheap: no layout).
bool isLong(std::string_view text);

// The parts of a styled text (its plain characters, with the runs that change their widths).
// Whole lines go together up to the limits. A line too long for one part is cut where it wraps
// at `geometry`'s width, so that every part but the last ends with a full line and nothing shows
// where the text was cut; without a width, after a space near the limit, else between two
// characters. A short text is one part. Laying a long line out takes long: once `cancel` is
// cancelled, the parts are no longer where the text wraps (to be thrown away).
std::vector<Part> cut(const StyledText& text, const Geometry& geometry, const CancelToken& cancel = CancelToken());

// The same for text drawn as it is, without styling (code, which does not wrap).
std::vector<Part> cutPlain(std::string_view text);

// The parts of a code block in the transcript: whole lines up to the limits, and a line too long
// for one part (CodeLines::kWideBytes or more) a part of its own, never cut: code lines do not wrap.
std::vector<Part> cutCode(std::string_view text);

// Where the visual lines of a text without line breaks start (bytes, the first at 0), laid out at
// `geometry`'s width as a text item lays it out: a table cell too long to lay out at once is
// shown in bands of whole lines. Empty once `cancel` is cancelled.
std::vector<std::size_t> lineStarts(const StyledText& text, const Geometry& geometry,
                                    const CancelToken& cancel = CancelToken());

// The piece [begin, end) of a styled text, with the runs cut to it.
StyledText slice(const StyledText& text, Part part);

}  // namespace brinquell::TextCuts
