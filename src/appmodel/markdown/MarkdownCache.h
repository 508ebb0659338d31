#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "markdown/MarkdownBlock.h"
#include "markdown/SizedCache.h"

namespace brinquell {

// The block lists of texts already read, keyed by the whole text. Bounded by the total size of
// its keys and blocks: a live answer makes a new key at every growth step, so an unbounded cache
// would grow for as long as the session runs. The least recently used entries go first.
// Safe to use from several threads.
class MarkdownCache : public SizedCache<std::shared_ptr<const std::vector<MarkdownBlock>>> {
public:
    using Blocks = std::shared_ptr<const std::vector<MarkdownBlock>>;

    static constexpr std::size_t kDefaultLimitBytes = 32u * 1024u * 1024u;

    explicit MarkdownCache(std::size_t limitBytes = kDefaultLimitBytes) : SizedCache(limitBytes) {}

    // Stores the blocks under `text`, charged by cost().
    void insert(std::string_view text, Blocks blocks) {
        if (!blocks) return;
        const std::size_t entryCost = cost(text, *blocks);
        SizedCache::insert(text, std::move(blocks), entryCost);
    }

    // What one entry is charged: its key and the payload of its blocks.
    static std::size_t cost(std::string_view text, const std::vector<MarkdownBlock>& blocks);
};

}  // namespace brinquell
