#pragma once

#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace brinquell::BlockMetrics {

// The sizes and texts the Markdown block views derive from a block and the reading size. In
// points, like every size the theme hands to QML.

// Level 1 is 6.4 points above running text, each level below 1.6 less; levels 5 and 6 are
// running text size.
qreal headingSize(qreal fontSize, int level);
// Space above a heading: more for the two top levels.
qreal headingTopPadding(int level);
// Table cells are a little smaller than running text.
qreal tableSize(qreal fontSize);
// How far a list item stands in from the leading edge.
qreal listIndent(int indent);

// The label of a code block: its fence's language, or "code" without one.
QString codeLabel(std::string_view language);

// A tag line's name as shown: underscores become spaces, then all in capitals.
QString tagText(std::string_view name);

// The table's rows with the shorter ones filled with empty cells up to the longest row.
std::vector<std::vector<std::string>> paddedRows(const std::vector<std::vector<std::string>>& rows);

}  // namespace brinquell::BlockMetrics
