#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ThreadPool.h"
#include "markdown/MarkdownBlock.h"
#include "markdown/SizedCache.h"
#include "markdown/StyledText.h"

namespace brinquell {

class SearchQuery;

// One Markdown block ready to draw: its running text already styled as rich text, so that a
// view only lays it out.
struct StyledBlock {
    MarkdownBlock::Kind kind = MarkdownBlock::Kind::paragraph;
    int level = 0;       // heading
    int indent = 0;      // list item, as the reader counted it
    QString marker;      // list item
    QString label;       // code: the language, or "code"
    QString styled;      // rich text: running text with inline syntax and marks; code with marks
                         // only; a tag's name as shown
    QString plain;       // the block's whole text as written (code: the code, for the copy button)
    std::vector<std::vector<StyledText>> cells;  // table: styled cells, every row as long as the longest
    RichTextStyle tableStyle;  // table: the colours its marks are drawn in
    // A long running text or code block (a pasted log) comes in parts (TextCuts), so that a view
    // lays it out piece by piece; `styled` is then this part's text only.
    int part = 0;
    int parts = 1;
    // Table: a big table comes in slices of rows (parts); `cells` holds this slice's rows, the
    // header only in the first. Every slice has the same column widths: the widest cell's text
    // at BlockMetrics::kMeasureSize, without padding.
    std::vector<qreal> columnWidths;
    bool rightToLeft = false;  // list item: the text runs from the right

    bool operator==(const StyledBlock&) const = default;
};

namespace StyledMarkdown {

// A table with more cells than this comes in slices of rows of at most this many cells (at
// least one row), each laid out as one text.
inline constexpr std::size_t kSliceCells = 200;

// How many rows of a table of `columns` columns one slice holds.
constexpr std::size_t rowsPerSlice(std::size_t columns) {
    return std::max<std::size_t>(1, kSliceCells / std::max<std::size_t>(1, columns));
}

using Blocks = std::shared_ptr<const std::vector<StyledBlock>>;

// Styles every block of `text` (read through MarkdownParser::parse). Slow for long texts: meant
// for a worker thread. Ends early with nothing when `cancel` is cancelled.
std::vector<StyledBlock> style(std::string_view text, const SearchQuery* highlight, const RichTextStyle& style,
                               const CancelToken& cancel = CancelToken());

// The key one styling is cached under: the text, the search and the style's colours and font.
std::string cacheKey(std::string_view text, std::string_view highlight, const RichTextStyle& style);

// The styled blocks of texts already shown, so that a row that comes back into view (a recycled
// delegate) has its blocks at once. Bounded by size; least recently used first.
SizedCache<Blocks>& cache();

// What one entry is charged.
std::size_t cost(std::string_view key, const std::vector<StyledBlock>& blocks);

}  // namespace StyledMarkdown

}  // namespace brinquell
