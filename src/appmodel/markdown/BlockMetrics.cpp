/*
 * Works out font sizes, column widths and indents for Markdown blocks, and fills text documents
 * with styled text and tables. measureColumns measures cells at one reference size, kMeasureSize,
 * and columnWidth scales such a width to the table's real size, so another reading size needs no
 * new measuring. fillTable takes whole-pixel widths from a TableSlice and fixes the columns to
 * them. Sizes are in pixels here and become points only where a font or character format is set.
 */
#include "markdown/BlockMetrics.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include "base/QtValues.h"
#include "markdown/TextCuts.h"
#include "theme/Theme.h"
#include "theme/TranscriptInsets.h"

namespace brinquell::BlockMetrics {

namespace {

constexpr qreal kPointsPerPixel = Theme::kPointsPerPixel;

QFont sized(QFont font, qreal pixels) {
    font.setPointSizeF(pixels * kPointsPerPixel);
    return font;
}

}  // namespace

// Level 1 adds 6.4 pixels and level 4 adds 1.6; from level 5 on the heading has the reading size.
qreal headingSize(qreal readingSize, int level) { return readingSize + 1.6 * std::max(0, 5 - level); }

qreal headingTopPadding(int level) { return level <= 2 ? 6 : 2; }

qreal tableSize(qreal readingSize) { return readingSize - 1.5; }

qreal pixelSize(const QFont& font) {
    // A font set in points reports a pixel size of -1; its points are then converted back, the
    // reverse of sized.
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() / kPointsPerPixel;
}

QFont headingFont(const QFont& reading, int level) {
    QFont font = sized(reading, headingSize(pixelSize(reading), level));
    font.setWeight(QFont::DemiBold);
    return font;
}

// Sums the advances of each cell's runs and keeps the largest sum per column. The first row is
// measured as demi-bold throughout, like a header. Rows may differ in length: the longest sets the
// number of columns, and a missing cell adds nothing.
std::vector<qreal> measureColumns(const std::vector<std::vector<StyledText>>& rows, const RichTextStyle& style) {
    QFont body = style.bodyFamily.isEmpty() ? QFont() : QFont(style.bodyFamily);
    body.setPixelSize(static_cast<int>(kMeasureSize));
    QFont mono(style.monoFamily);
    mono.setPixelSize(static_cast<int>(kMeasureSize));
    // By bold, italic and code.
    std::vector<QFontMetricsF> metrics;
    // Bit 1 is bold, bit 2 italic and bit 4 code, so variant 5 is bold monospace. The variant
    // computed for each run below must use the same bits.
    for (int variant = 0; variant < 8; ++variant) {
        QFont f = (variant & 4) ? mono : body;
        if (variant & 1) f.setWeight(QFont::DemiBold);
        if (variant & 2) f.setItalic(true);
        metrics.emplace_back(f);
    }
    std::vector<qreal> widths;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (widths.size() < rows[r].size()) widths.resize(rows[r].size(), 0);
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const StyledText& cell = rows[r][c];
            qreal width = 0;
            // A cell's column is at most kMaxCellWidth wide, which its first kMeasureBytes
            // already fill: a cell of hundreds of kilobytes is not laid out on one line.
            const std::size_t limit = std::min(cell.plain.size(), kMeasureBytes);
            for (const auto& run : cell.runs) {
                // Relies on runs being sorted by start: the first one beyond the limit ends the
                // cell.
                if (run.start >= limit) break;
                const int variant = ((r == 0 || (run.attributes & (StyledText::strong | StyledText::markBold))) ? 1 : 0) |
                                    ((run.attributes & StyledText::emphasis) ? 2 : 0) |
                                    ((run.attributes & StyledText::code) ? 4 : 0);
                // Run positions are byte offsets into the UTF-8 text, so the piece is cut out
                // before it is converted to QString.
                width += metrics[static_cast<std::size_t>(variant)].horizontalAdvance(
                    QString::fromUtf8(cell.plain.data() + run.start,
                                      static_cast<qsizetype>(std::min(run.end, limit) - run.start)));
            }
            widths[c] = std::max(widths[c], width);
        }
    }
    return widths;
}

// Indent 2 gives 40 pixels; a negative indent counts as 0 and gives 4.
qreal listIndent(int indent) { return std::max(indent, 0) * 18 + 4; }

qreal markerWidth(std::string_view marker, const QFont& font) {
    return std::max(TranscriptInsets::kListMarker, std::ceil(TextCuts::advance(qtv::str(marker), font)));
}

// Adds up inset, marker and gap. The marker part grows with wide markers, so items with markers of
// different widths can start their text at different positions.
qreal listTextX(int indent, std::string_view marker, const QFont& font, qreal width) {
    return TranscriptInsets::listInset(listIndent(indent), width) + markerWidth(marker, font) +
           TranscriptInsets::kListMarkerGap;
}

QString withLineSpacing(const QString& richText, qreal spacing) {
    // arg runs on the opening tag alone, before the text is appended, so a "%1" inside the text
    // stays as it is. The text must already be rich text, as nothing is escaped here.
    return QStringLiteral("<p style=\"line-height:%1px; -qt-line-height-type:line-distance\">").arg(spacing) + richText +
           QStringLiteral("</p>");
}

int columnWidth(qreal measured, qreal tableSize) {
    // With tableSize equal to kMeasureSize, a measured 200 becomes 200 * 1.03 + 2 = 208, plus the
    // padding on both sides. The cap covers text and padding together, and rounding up keeps the
    // column from being narrower than that result.
    const qreal text = measured * tableSize / kMeasureSize * 1.03 + 2;
    return static_cast<int>(std::ceil(std::min(kMaxCellWidth, text + 2 * kCellPaddingH)));
}

int TableSlice::width() const {
    int sum = 0;
    for (int column : widths) sum += column;
    return sum;
}

void fillStyled(QTextDocument& document, const StyledPart& part) {
    QTextCursor cursor(&document);
    // One edit: the document tells its views once, not once for every run.
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    QTextBlockFormat block;
    if (part.lineSpacing > 0) block.setLineHeight(part.lineSpacing, QTextBlockFormat::LineDistanceHeight);
    // Removing the text leaves one block behind that can still carry old formats. Both formats are
    // therefore set anew, even without line spacing, so a reused document does not keep its
    // earlier look.
    cursor.setBlockFormat(block);
    cursor.setCharFormat(QTextCharFormat());
    InlineMarkdown::insertStyled(cursor, part.text, part.style, QTextCharFormat());
    cursor.endEditBlock();
}

void fillTable(QTextDocument& document, const TableSlice& slice) {
    document.clear();
    // The document is already cleared here, so a slice without rows or columns leaves it empty.
    if (slice.rows.empty() || slice.widths.empty()) return;
    // Laid out once, at the table's own width: the view is as wide as that and does not lay it
    // out again.
    document.setTextWidth(slice.width());
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    QTextTableFormat format;
    format.setCellSpacing(0);
    format.setCellPadding(0);
    format.setBorder(0);
    format.setBorderCollapse(true);
    format.setMargin(0);
    QList<QTextLength> widths;
    for (int width : slice.widths) widths.append(QTextLength(QTextLength::FixedLength, width));
    // Fixed widths that add up to the document's text width keep the columns as measured instead
    // of letting the layout fit them to their content.
    format.setColumnWidthConstraints(widths);
    const int columns = static_cast<int>(slice.widths.size());
    QTextTable* table = cursor.insertTable(static_cast<int>(slice.rows.size()), columns, format);
    QTextTableCellFormat cellFormat;
    cellFormat.setLeftPadding(kCellPaddingH);
    cellFormat.setRightPadding(kCellPaddingH);
    cellFormat.setTopPadding(kCellPaddingV);
    cellFormat.setBottomPadding(kCellPaddingV);
    // A band of a row that goes on in the slices before or after has no padding on that side:
    // the row's lines follow each other as in one cell.
    QTextTableCellFormat openFormat = cellFormat, goesOnFormat = cellFormat;
    if (slice.wentOn) openFormat.setTopPadding(0);
    if (slice.goesOn) goesOnFormat.setBottomPadding(0);
    // A slice with a single row is its first and its last at once, so this format drops the
    // padding on both open sides.
    QTextTableCellFormat bandFormat = openFormat;
    if (slice.goesOn) bandFormat.setBottomPadding(0);
    QTextCharFormat text;
    text.setFontPointSize(slice.size * kPointsPerPixel);
    for (std::size_t r = 0; r < slice.rows.size(); ++r) {
        QTextCharFormat rowText = text;
        if (slice.header && r == 0) rowText.setFontWeight(QFont::DemiBold);
        const auto& row = slice.rows[r];
        const bool top = r == 0, bottom = r + 1 == slice.rows.size();
        // In a slice of three rows, row 0 takes openFormat, row 1 cellFormat and row 2
        // goesOnFormat. If the slice neither went on nor goes on, all of these have the full
        // padding.
        const QTextTableCellFormat& format = top && bottom ? bandFormat
                                             : top         ? openFormat
                                             : bottom      ? goesOnFormat
                                                           : cellFormat;
        // Cells beyond the given widths are not drawn, and a row that is too short leaves its last
        // cells empty.
        for (int c = 0; c < columns && static_cast<std::size_t>(c) < row.size(); ++c) {
            QTextTableCell cell = table->cellAt(static_cast<int>(r), c);
            cell.setFormat(format);
            QTextCursor at = cell.firstCursorPosition();
            InlineMarkdown::insertStyled(at, row[static_cast<std::size_t>(c)], slice.style, rowText);
        }
    }
    cursor.endEditBlock();
}

// The first character with a strong direction decides. Digits, spaces and punctuation are passed
// over, so "12 " before a Hebrew letter still gives true; a text without any strong character
// gives false.
bool runsRightToLeft(std::string_view text) {
    const QString s = qtv::str(text);
    for (auto it = s.cbegin(); it != s.cend();) {
        char32_t c = it->unicode();
        if (it->isHighSurrogate() && it + 1 != s.cend() && (it + 1)->isLowSurrogate()) {
            // Characters beyond 16 bits take two units: they are joined for the direction lookup,
            // and the extra step keeps the second half from being looked at alone.
            c = QChar::surrogateToUcs4(*it, *(it + 1));
            ++it;
        }
        ++it;
        // A right-to-left isolate or embedding says so itself; a left-to-right one too.
        if (c == 0x2067 || c == 0x202B || c == 0x202E) return true;
        if (c == 0x2066 || c == 0x202A || c == 0x202D) return false;
        switch (QChar::direction(c)) {
            case QChar::DirR:
            case QChar::DirAL: return true;
            case QChar::DirL: return false;
            default: break;
        }
    }
    return false;
}

QString codeLabel(std::string_view language) {
    return language.empty() ? QStringLiteral("code") : qtv::str(language);
}

QString tagText(std::string_view name) {
    // "my_tag" becomes "MY TAG".
    return qtv::str(name).replace(QLatin1Char('_'), QLatin1Char(' ')).toUpper();
}

std::vector<std::vector<std::string>> paddedRows(const std::vector<std::vector<std::string>>& rows) {
    std::size_t columns = 0;
    for (const auto& row : rows) columns = std::max(columns, row.size());
    auto out = rows;
    // Short rows get empty strings at their end, so all rows have as many cells as the longest;
    // the rows passed in stay unchanged.
    for (auto& row : out) row.resize(columns);
    return out;
}

}  // namespace brinquell::BlockMetrics
