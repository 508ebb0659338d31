#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include "markdown/StyledText.h"

#include <string>
#include <string_view>
#include <vector>

class QTextDocument;

namespace brinquell::BlockMetrics {

// The sizes, fonts and texts the Markdown block views derive from a block and the reading font.
// Sizes are logical pixels, as every size of the theme (a font's point size is three quarters of
// its pixel size); the reading font itself is the theme's.

// Level 1 is 6.4 above running text, each level below 1.6 less; levels 5 and 6 are running text
// size.
qreal headingSize(qreal readingSize, int level);
// Space above a heading: more for the two top levels.
qreal headingTopPadding(int level);
// Table cells are a little smaller than running text.
qreal tableSize(qreal readingSize);
// How far a list item stands in from the leading edge.
qreal listIndent(int indent);
// A list item's marker takes at least kListMarker (TranscriptInsets), then kListMarkerGap before
// the text: the room its marker takes in `font`, whole pixels.
qreal markerWidth(std::string_view marker, const QFont& font);
// Where a list item's text starts in an item `width` wide: its indentation (at most half the
// width), its marker and the gap after it.
qreal listTextX(int indent, std::string_view marker, const QFont& font, qreal width);

// The size of a font in logical pixels.
qreal pixelSize(const QFont& font);
// A heading's font: the reading font, larger and semibold.
QFont headingFont(const QFont& reading, int level);

// Extra space between the lines of running text: paragraphs and list items of an answer, and the
// text of a prompt, in logical pixels.
inline constexpr qreal kParagraphLineSpacing = 4;
inline constexpr qreal kPromptLineSpacing = 3;
// Rich text whose lines stand `spacing` further apart than the font's own line height.
QString withLineSpacing(const QString& richText, qreal spacing);

// Table cells: padding left and right and above and below, and the widest a cell grows before
// its text wraps.
inline constexpr qreal kCellPaddingH = 10;
inline constexpr qreal kCellPaddingV = 6;
inline constexpr qreal kMaxCellWidth = 360;
// The size cell texts are measured at, off the main thread; the width at a table's size follows
// from it.
inline constexpr qreal kMeasureSize = 100;
// Of a cell, its first this many bytes are measured: more fill the widest column anyway.
inline constexpr std::size_t kMeasureBytes = 2048;
// The widest text of each column at kMeasureSize: the header row (the first) in semibold, inline
// code in the code font. Usable off the main thread.
std::vector<qreal> measureColumns(const std::vector<std::vector<StyledText>>& rows, const RichTextStyle& style);
// A column's width at `tableSize`, padding included, from its widest text measured at
// kMeasureSize: whole pixels, a little more than the scaled text so that hinting at the small
// size never wraps it, and at most kMaxCellWidth.
int columnWidth(qreal measured, qreal tableSize);
// One slice of a table as a view shows it (the block model's tableSlice role).
struct TableSlice {
    std::vector<std::vector<StyledText>> rows;  // styled cells, every row as long as the longest
    std::vector<int> widths;                    // every column's width, padding included
    bool header = false;  // the first row is the table's header, set semibold
    bool closes = true;   // the slice ends the table
    // A band of a row too long to lay out at once: its row began in the slice before (wentOn),
    // goes on in the next (goesOn), and its cells show at most `lines` lines (0: one a row).
    bool wentOn = false;
    bool goesOn = false;
    int lines = 0;
    qreal size = 0;       // the cells' text size in logical pixels (tableSize)
    RichTextStyle style;  // code and mark colours

    // The table's width: the sum of its columns.
    int width() const;

    bool operator==(const TableSlice&) const = default;
};
// Replaces what `document` holds with the slice: one table with fixed column widths and the
// padding above around every cell (the view draws the lines between the rows). Written straight
// into the document in one edit (no rich text to parse, no style sheet per cell) at the table's
// width, the sum of its columns, so that it is laid out once.
void fillTable(QTextDocument& document, const TableSlice& slice);

// Running text as a view shows it (the transcript's styled role): its styled text with the
// search's marks, the colours and the code font, and the extra space between its lines.
struct StyledPart {
    StyledText text;
    RichTextStyle style;
    qreal lineSpacing = 0;

    bool operator==(const StyledPart&) const = default;
};
// Replaces what `document` holds with the part, written straight into it in one edit: the same
// text, marks and spacing as the part's rich text gives (withLineSpacing of toRichText), without
// making, escaping or parsing that rich text, which takes a view some thirty times as long.
void fillStyled(QTextDocument& document, const StyledPart& part);

// Whether a list item's text runs from the right, so that its marker stands on the right: its
// first letter with a direction of its own is written from the right, looking into a directional
// isolate at its start too (the isolate's own direction decides where it says one).
bool runsRightToLeft(std::string_view text);

// The label of a code block: its fence's language, or "code" without one.
QString codeLabel(std::string_view language);

// A tag line's name as shown: underscores become spaces, then all in capitals.
QString tagText(std::string_view name);

// The table's rows with the shorter ones filled with empty cells up to the longest row.
std::vector<std::vector<std::string>> paddedRows(const std::vector<std::vector<std::string>>& rows);

}  // namespace brinquell::BlockMetrics
