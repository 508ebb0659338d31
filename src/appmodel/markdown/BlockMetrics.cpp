#include "markdown/BlockMetrics.h"

#include <algorithm>
#include <cmath>

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include "models/QtValues.h"

namespace brinquell::BlockMetrics {

qreal headingSize(qreal fontSize, int level) { return fontSize + 1.6 * std::max(0, 5 - level); }

qreal headingTopPadding(int level) { return level <= 2 ? 6 : 2; }

qreal tableSize(qreal fontSize) { return fontSize - 1.5; }

qreal listIndent(int indent) { return std::max(indent, 0) * 18 + 4; }

QString withLineSpacing(const QString& richText, qreal spacing) {
    return QStringLiteral("<p style=\"line-height:%1px; -qt-line-height-type:line-distance\">").arg(spacing) + richText +
           QStringLiteral("</p>");
}

int columnWidth(qreal measured, qreal tableSize) {
    const qreal text = measured * tableSize / kMeasureSize * 1.03 + 2;
    return static_cast<int>(std::ceil(std::min(kMaxCellWidth, text + 2 * kCellPaddingH)));
}

int TableSlice::width() const {
    int sum = 0;
    for (int column : widths) sum += column;
    return sum;
}

void fillTable(QTextDocument& document, const TableSlice& slice) {
    document.clear();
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
    format.setColumnWidthConstraints(widths);
    const int columns = static_cast<int>(slice.widths.size());
    QTextTable* table = cursor.insertTable(static_cast<int>(slice.rows.size()), columns, format);
    QTextTableCellFormat plainCell;
    plainCell.setLeftPadding(kCellPaddingH);
    plainCell.setRightPadding(kCellPaddingH);
    plainCell.setTopPadding(kCellPaddingV);
    plainCell.setBottomPadding(kCellPaddingV);
    QTextTableCellFormat linedCell = plainCell;
    linedCell.setBottomBorder(1);
    linedCell.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    linedCell.setBottomBorderBrush(slice.style.border);
    QTextCharFormat text;
    text.setFontPointSize(slice.size * 0.75);
    for (std::size_t r = 0; r < slice.rows.size(); ++r) {
        const bool lined = !(slice.closes && r + 1 == slice.rows.size());
        QTextCharFormat rowText = text;
        if (slice.header && r == 0) rowText.setFontWeight(QFont::DemiBold);
        const auto& row = slice.rows[r];
        for (int c = 0; c < columns && static_cast<std::size_t>(c) < row.size(); ++c) {
            QTextTableCell cell = table->cellAt(static_cast<int>(r), c);
            cell.setFormat(lined ? linedCell : plainCell);
            QTextCursor at = cell.firstCursorPosition();
            InlineMarkdown::insertStyled(at, row[static_cast<std::size_t>(c)], slice.style, rowText);
        }
    }
    cursor.endEditBlock();
}

QString codeLabel(std::string_view language) {
    return language.empty() ? QStringLiteral("code") : qtv::str(language);
}

QString tagText(std::string_view name) {
    return qtv::str(name).replace(QLatin1Char('_'), QLatin1Char(' ')).toUpper();
}

std::vector<std::vector<std::string>> paddedRows(const std::vector<std::vector<std::string>>& rows) {
    std::size_t columns = 0;
    for (const auto& row : rows) columns = std::max(columns, row.size());
    auto out = rows;
    for (auto& row : out) row.resize(columns);
    return out;
}

}  // namespace brinquell::BlockMetrics
