#include "markdown/BlockMetrics.h"

#include <algorithm>
#include <cmath>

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

QString tableText(const std::vector<QStringList>& rows, const std::vector<int>& widths, bool header, bool closes,
                  qreal tableSize, const QColor& headerBackground, const QColor& line) {
    auto css = [](const QColor& c) {
        return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
    };
    const QString lineCss = QStringLiteral("; border-bottom:1px solid ") + css(line);
    const QString padding = QStringLiteral("padding:%1px %2px").arg(kCellPaddingV).arg(kCellPaddingH);
    // The header's background is the view's: a cell's background leaves out its padding.
    Q_UNUSED(headerBackground);
    const QString headerCss = QStringLiteral("; font-weight:600");
    QString out = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\" style=\"border-collapse:collapse; font-size:%1pt\">")
                      .arg(tableSize * 0.75);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const bool isHeader = header && r == 0;
        const bool lined = !(closes && r + 1 == rows.size());
        out += QLatin1String("<tr>");
        for (qsizetype c = 0; c < rows[r].size(); ++c) {
            const int width = static_cast<std::size_t>(c) < widths.size() ? widths[static_cast<std::size_t>(c)] : 0;
            out += QStringLiteral("<td width=\"%1\" style=\"").arg(width) + padding;
            if (lined) out += lineCss;
            if (isHeader) out += headerCss;
            out += QLatin1String("\">") + rows[r][c] + QLatin1String("</td>");
        }
        out += QLatin1String("</tr>");
    }
    out += QLatin1String("</table>");
    return out;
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
