#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "markdown/MarkdownBlock.h"

namespace brinquell {

// The block lists of texts already read, keyed by the whole text. Bounded by the total size of
// its keys and blocks: a live answer makes a new key at every growth step, so an unbounded cache
// would grow for as long as the session runs. The least recently used entries go first.
// Safe to use from several threads.
class MarkdownCache {
public:
    using Blocks = std::shared_ptr<const std::vector<MarkdownBlock>>;

    static constexpr std::size_t kDefaultLimitBytes = 32u * 1024u * 1024u;

    explicit MarkdownCache(std::size_t limitBytes = kDefaultLimitBytes) : limit_(limitBytes) {}

    // The blocks stored under `text`, marking them as just used; null on a miss.
    Blocks find(std::string_view text);

    // Stores the blocks under `text` and evicts the least recently used entries until the total
    // fits. An entry larger than the whole limit is not kept.
    void insert(std::string_view text, Blocks blocks);

    void setLimit(std::size_t limitBytes);
    void clear();

    std::size_t limit() const;
    std::size_t totalCost() const;
    std::size_t count() const;

    // What one entry is charged: its key and the payload of its blocks.
    static std::size_t cost(std::string_view text, const std::vector<MarkdownBlock>& blocks);

private:
    struct Entry {
        std::string key;
        Blocks blocks;
        std::size_t cost = 0;
    };
    using Order = std::list<Entry>;  // most recently used first

    void evictLocked();

    mutable std::mutex mutex_;
    std::size_t limit_;
    std::size_t total_ = 0;
    Order order_;
    std::unordered_map<std::string_view, Order::iterator> index_;  // keys point into order_
};

}  // namespace brinquell
