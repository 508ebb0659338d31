#pragma once

#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "markdown/MarkdownBlock.h"
#include "markdown/MarkdownCache.h"
#include "markdown/StyledText.h"

namespace brinquell {

class SearchQuery;

// The program's own Markdown reader: a line grammar without nesting that turns a text into a
// flat list of blocks, and the inline styling of running text. Qt's own Markdown import is not
// used: it collapses whitespace and reads blocks differently.
namespace MarkdownParser {

using Blocks = MarkdownCache::Blocks;

// The blocks of `text`, read once per text: later calls answer from the process-wide cache.
// An empty or blank text gives no blocks.
Blocks parse(std::string_view text);

// The line grammar itself, without the cache.
std::vector<MarkdownBlock> parseUncached(std::string_view text);

// The cache behind parse(); bounded by size, least recently used first.
MarkdownCache& cache();

// How many texts parse() had to read itself since the program started.
std::size_t readCount();

// The list marker at the start of a trimmed line: "- ", "* ", "+ ", or one to three digits
// (of any script) followed by ". " or ") ", the latter given as ". ". None otherwise.
std::optional<std::string> listMarker(std::string_view trimmedLine);

// Rich text of inline Markdown (the name `inline` is taken by the language). Line breaks stay.
// With a query that has terms, its occurrences are marked.
QString inlineText(std::string_view text, const SearchQuery* highlight, const RichTextStyle& style);

// Marks the query's terms in styled text, in place.
void applyHighlight(StyledText& text, const SearchQuery& query,
                    HighlightMark mark = HighlightMark::background);

// Rich text of a plain text (code, tool output, a snippet) with the query's terms marked.
QString highlightedPlain(std::string_view text, const SearchQuery& query, const RichTextStyle& style,
                         HighlightMark mark = HighlightMark::background);

}  // namespace MarkdownParser

}  // namespace brinquell
