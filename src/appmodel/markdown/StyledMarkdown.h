#pragma once

#include <QString>
#include <QStringList>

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
    std::vector<QStringList> cells;  // table: rich text cells, every row as long as the longest
    // A long paragraph or code block (a pasted log) comes in parts of at most kPartLines lines,
    // so that a view lays it out piece by piece; `styled` is then this part's text only.
    int part = 0;
    int parts = 1;

    bool operator==(const StyledBlock&) const = default;
};

namespace StyledMarkdown {

inline constexpr std::size_t kPartLines = 100;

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
