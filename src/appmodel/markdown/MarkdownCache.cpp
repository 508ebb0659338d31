#include "markdown/MarkdownCache.h"

namespace brinquell {

MarkdownCache::Blocks MarkdownCache::find(std::string_view text) {
    std::lock_guard lock(mutex_);
    auto it = index_.find(text);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return it->second->blocks;
}

void MarkdownCache::insert(std::string_view text, Blocks blocks) {
    if (!blocks) return;
    std::size_t entryCost = cost(text, *blocks);
    std::lock_guard lock(mutex_);
    if (auto it = index_.find(text); it != index_.end()) {
        total_ -= it->second->cost;
        order_.erase(it->second);
        index_.erase(it);
    }
    if (entryCost > limit_) return;
    order_.push_front(Entry{std::string(text), std::move(blocks), entryCost});
    index_.emplace(std::string_view(order_.front().key), order_.begin());
    total_ += entryCost;
    evictLocked();
}

void MarkdownCache::setLimit(std::size_t limitBytes) {
    std::lock_guard lock(mutex_);
    limit_ = limitBytes;
    evictLocked();
}

void MarkdownCache::clear() {
    std::lock_guard lock(mutex_);
    index_.clear();
    order_.clear();
    total_ = 0;
}

std::size_t MarkdownCache::limit() const {
    std::lock_guard lock(mutex_);
    return limit_;
}

std::size_t MarkdownCache::totalCost() const {
    std::lock_guard lock(mutex_);
    return total_;
}

std::size_t MarkdownCache::count() const {
    std::lock_guard lock(mutex_);
    return order_.size();
}

std::size_t MarkdownCache::cost(std::string_view text, const std::vector<MarkdownBlock>& blocks) {
    std::size_t n = sizeof(Entry) + text.size();
    for (const auto& b : blocks) {
        n += sizeof(MarkdownBlock) + b.language.size() + b.marker.size() + b.text.size();
        for (const auto& row : b.rows) {
            n += sizeof(row);
            for (const auto& cell : row) n += sizeof(cell) + cell.size();
        }
    }
    return n;
}

void MarkdownCache::evictLocked() {
    while (total_ > limit_ && !order_.empty()) {
        auto last = std::prev(order_.end());
        total_ -= last->cost;
        index_.erase(std::string_view(last->key));
        order_.erase(last);
    }
}

}  // namespace brinquell
