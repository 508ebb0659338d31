#include "markdown/BlockMetrics.h"

#include <algorithm>

#include "models/QtValues.h"

namespace brinquell::BlockMetrics {

qreal headingSize(qreal fontSize, int level) { return fontSize + 1.6 * std::max(0, 5 - level); }

qreal headingTopPadding(int level) { return level <= 2 ? 6 : 2; }

qreal tableSize(qreal fontSize) { return fontSize - 1.5; }

qreal listIndent(int indent) { return std::max(indent, 0) * 18 + 4; }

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
