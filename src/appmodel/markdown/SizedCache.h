#pragma once

#include <cstddef>
#include <iterator>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace brinquell {

// A cache of shared values keyed by text, bounded by the total cost its owner charges per entry;
// the least recently used entries go first. Safe to use from several threads. `Value` is cheap to
// copy (a shared pointer) and a default one means "none".
template <typename Value>
class SizedCache {
public:
    // What an entry costs besides what its owner charges for key and value.
    static constexpr std::size_t kEntryOverhead = sizeof(std::string) + sizeof(Value) + 4 * sizeof(void*);

    explicit SizedCache(std::size_t limitBytes) : limit_(limitBytes) {}

    // The value stored under `key`, marking it as just used; a default value on a miss.
    Value find(std::string_view key) {
        std::lock_guard lock(mutex_);
        auto it = index_.find(key);
        if (it == index_.end()) return Value();
        order_.splice(order_.begin(), order_, it->second);
        return it->second->value;
    }

    // Stores `value` under `key` and evicts the least recently used entries until the total
    // fits. An entry costing more than the whole limit is not kept.
    void insert(std::string_view key, Value value, std::size_t cost) {
        std::lock_guard lock(mutex_);
        if (auto it = index_.find(key); it != index_.end()) {
            total_ -= it->second->cost;
            order_.erase(it->second);
            index_.erase(it);
        }
        if (cost > limit_) return;
        order_.push_front(Entry{std::string(key), std::move(value), cost});
        index_.emplace(std::string_view(order_.front().key), order_.begin());
        total_ += cost;
        evictLocked();
    }

    void setLimit(std::size_t limitBytes) {
        std::lock_guard lock(mutex_);
        limit_ = limitBytes;
        evictLocked();
    }

    void clear() {
        std::lock_guard lock(mutex_);
        index_.clear();
        order_.clear();
        total_ = 0;
    }

    std::size_t limit() const {
        std::lock_guard lock(mutex_);
        return limit_;
    }
    std::size_t totalCost() const {
        std::lock_guard lock(mutex_);
        return total_;
    }
    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return order_.size();
    }

private:
    struct Entry {
        std::string key;
        Value value;
        std::size_t cost = 0;
    };
    using Order = std::list<Entry>;  // most recently used first

    void evictLocked() {
        while (total_ > limit_ && !order_.empty()) {
            auto last = std::prev(order_.end());
            total_ -= last->cost;
            index_.erase(std::string_view(last->key));
            order_.erase(last);
        }
    }

    mutable std::mutex mutex_;
    std::size_t limit_;
    std::size_t total_ = 0;
    Order order_;
    std::unordered_map<std::string_view, typename Order::iterator> index_;  // keys point into order_
};

}  // namespace brinquell
