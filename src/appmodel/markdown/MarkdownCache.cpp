/*
 * Adds up the bytes an entry holds, its key, its blocks and the strings inside them down to single
 * table cells, for the cache's size limit.
 */
#include "markdown/MarkdownCache.h"

namespace brinquell {

std::size_t MarkdownCache::cost(std::string_view text, const std::vector<MarkdownBlock>& blocks) {
    std::size_t n = kEntryOverhead + text.size();
    for (const auto& b : blocks) {
        n += sizeof(MarkdownBlock) + b.language.size() + b.marker.size() + b.text.size();
        for (const auto& row : b.rows) {
            n += sizeof(row);
            for (const auto& cell : row) n += sizeof(cell) + cell.size();
        }
    }
    return n;
}

}  // namespace brinquell
