#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <iterator>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace brinquell::ListDiff {

// The rows of a list model. A plain vector, except while a diff takes rows out: then the rows
// already taken out leave a hole that wanders towards the front, so that removing rows in
// thousands of places moves every remaining row once instead of once per place. Readers go
// through size() and operator[], which see the list as it stands at every step.
template <typename Record>
class Rows {
public:
    std::size_t size() const { return rows_.size() - holeSize_; }
    bool empty() const { return size() == 0; }
    const Record& operator[](std::size_t i) const { return rows_[i < holeAt_ ? i : i + holeSize_]; }
    // The rows as one vector; outside a diff (there is no hole then).
    const std::vector<Record>& vector() const {
        assert(holeSize_ == 0);
        return rows_;
    }
    std::vector<Record>& vector() {
        assert(holeSize_ == 0);
        return rows_;
    }

    // Takes out [first, last), which ends at or before every earlier cut (cuts go from the back).
    void cut(std::size_t first, std::size_t last) {
        assert(first <= last && last <= size());
        moveHoleTo(last);
        holeAt_ = first;
        holeSize_ += last - first;
    }
    // Makes room for `count` rows at the end, to be filled by fill() from the front.
    void openHole(std::size_t count) {
        closeHole();
        holeAt_ = rows_.size();
        rows_.resize(rows_.size() + count);
        holeSize_ = count;
    }
    // Puts [first, last) at position `at`, which lies at or after every earlier fill.
    template <typename It>
    void fill(std::size_t at, It first, It last) {
        const auto count = static_cast<std::size_t>(std::distance(first, last));
        assert(count <= holeSize_);
        moveHoleTo(at);
        std::move(first, last, rows_.begin() + static_cast<std::ptrdiff_t>(holeAt_));
        holeAt_ += count;
        holeSize_ -= count;
    }
    // Drops the hole: afterwards the rows are one vector again.
    void closeHole() {
        if (holeSize_ == 0) return;
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(holeAt_),
                    rows_.begin() + static_cast<std::ptrdiff_t>(holeAt_ + holeSize_));
        holeSize_ = 0;
        holeAt_ = 0;
    }

private:
    std::vector<Record> rows_;
    std::size_t holeAt_ = 0;
    std::size_t holeSize_ = 0;

    // The hole moves over the rows between it and `at`: each row it passes moves once.
    void moveHoleTo(std::size_t at) {
        if (holeSize_ == 0 || at == holeAt_) {
            holeAt_ = at;
            return;
        }
        auto base = rows_.begin();
        auto d = [](std::size_t v) { return static_cast<std::ptrdiff_t>(v); };
        if (at < holeAt_)
            std::move_backward(base + d(at), base + d(holeAt_), base + d(holeAt_ + holeSize_));
        else
            std::move(base + d(holeAt_ + holeSize_), base + d(at + holeSize_), base + d(holeAt_));
        holeAt_ = at;
    }
};

// How a diff may go about it.
struct Options {
    // A change that takes out rows in more than kMaxMoves places empties the list and fills it
    // again (two steps, but a view loses its place and its open rows). Only for a model whose
    // views have no place to keep.
    bool refillWhenScattered = false;
};

// Turns `rows` into `next` through the fewest steps a list view can follow without losing its
// place: removals, moves (only of the rows outside the longest run that kept its order),
// insertions, then changes of rows that stayed. Rows are matched by `idOf(record)`; a repeated
// id is matched by its occurrence (the second "a" to the second "a"), so lists with repeated
// ids still diff. `sink` hears every step with the list as it stands before the step:
//   beginRemove(first, last) / endRemove()
//   beginMove(from, destination) / endMove()    destination as in QAbstractItemModel::beginMoveRows
//   beginInsert(first, last) / endInsert()
//   changed(first, last)
// After the call `rows` equals `next`.
//
// More moves than this in one diff go out and back in as ranges instead (see below).
inline constexpr std::size_t kMaxMoves = 64;

namespace detail {
// Takes out every row `leaves(i)` names, adjacent ones together, from the back; one pass over
// the rows whatever the number of ranges.
template <typename Record, typename Leaves, typename Sink>
void removeWhere(Rows<Record>& rows, Leaves leaves, Sink& sink) {
    for (std::size_t end = rows.size(); end > 0;) {
        if (!leaves(end - 1)) {
            --end;
            continue;
        }
        std::size_t first = end - 1;
        while (first > 0 && leaves(first - 1)) --first;
        sink.beginRemove(first, end - 1);
        rows.cut(first, end);
        sink.endRemove();
        end = first;
    }
    rows.closeHole();
}
}  // namespace detail

namespace detail {
// Reports the rows that differ (the lists have the same ids in the same order), adjacent ones
// together, and takes their new values.
template <typename Record, typename Sink>
void replaceChanged(std::vector<Record>& list, std::vector<Record>& next, const std::vector<bool>& isNew, Sink& sink) {
    for (std::size_t i = 0; i < list.size();) {
        if (isNew[i] || list[i] == next[i]) {
            ++i;
            continue;
        }
        std::size_t last = i;
        list[i] = std::move(next[i]);
        while (last + 1 < list.size() && !isNew[last + 1] && !(list[last + 1] == next[last + 1])) {
            ++last;
            list[last] = std::move(next[last]);
        }
        sink.changed(i, last);
        i = last + 1;
    }
}
}  // namespace detail

template <typename Record, typename IdOf, typename Sink>
void apply(Rows<Record>& rows, std::vector<Record> next, IdOf idOf, Sink& sink, Options options = {}) {
    // The usual case of a list shown again (a search that found the same, a state that only
    // changed elsewhere): the same ids in the same order, with no key or index worked out.
    if (rows.size() == next.size()) {
        bool sameIds = true;
        for (std::size_t i = 0; i < next.size() && sameIds; ++i) sameIds = idOf(rows[i]) == idOf(next[i]);
        if (sameIds) {
            detail::replaceChanged(rows.vector(), next, std::vector<bool>(next.size(), false), sink);
            return;
        }
    }

    // The key of every row: its id, and for a repeat the number of earlier rows with that id.
    auto keysOf = [&idOf](const std::vector<Record>& list) {
        std::vector<std::string> keys;
        keys.reserve(list.size());
        std::unordered_map<std::string, std::size_t> seen;
        for (const auto& r : list) {
            std::string id = idOf(r);
            std::size_t n = seen[id]++;
            if (n > 0) id += '\x1f' + std::to_string(n);
            keys.push_back(std::move(id));
        }
        return keys;
    };
    std::vector<std::string> keys = keysOf(rows.vector());
    const std::vector<std::string> nextKeys = keysOf(next);
    std::unordered_map<std::string, std::size_t> nextIndex;
    nextIndex.reserve(nextKeys.size());
    for (std::size_t i = 0; i < nextKeys.size(); ++i) nextIndex.emplace(nextKeys[i], i);

    if (options.refillWhenScattered) {
        std::size_t ranges = 0;
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (!nextIndex.count(keys[i]) && (i == 0 || nextIndex.count(keys[i - 1]))) ++ranges;
        if (ranges > kMaxMoves) {
            sink.beginRemove(0, rows.size() - 1);
            rows.vector().clear();
            sink.endRemove();
            if (!next.empty()) {
                sink.beginInsert(0, next.size() - 1);
                rows.vector() = std::move(next);
                sink.endInsert();
            }
            return;
        }
    }

    // 1. Removals, from the back so that earlier indices stay valid; adjacent rows go together.
    {
        std::vector<bool> leaves(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) leaves[i] = !nextIndex.count(keys[i]);
        detail::removeWhere(rows, [&](std::size_t i) { return bool(leaves[i]); }, sink);
        std::erase_if(keys, [&](const std::string& k) { return !nextIndex.count(k); });
    }

    // 2. Moves. The rows whose target positions rise along the list (the longest such run) stay;
    // every other row moves, in target order, to just after the nearest row before it in the
    // target that is already in the list.
    const std::size_t n = rows.size();
    std::vector<std::size_t> target(n);
    for (std::size_t i = 0; i < n; ++i) target[i] = nextIndex.at(keys[i]);
    std::vector<bool> stays(n, false);
    {
        std::vector<std::size_t> tails;             // index into rows of the run's last element, per length
        std::vector<std::ptrdiff_t> previous(n, -1);
        for (std::size_t i = 0; i < n; ++i) {
            auto it = std::lower_bound(tails.begin(), tails.end(), target[i],
                                       [&](std::size_t row, std::size_t t) { return target[row] < t; });
            if (it != tails.begin()) previous[i] = static_cast<std::ptrdiff_t>(*(it - 1));
            if (it == tails.end()) tails.push_back(i);
            else *it = i;
        }
        for (std::ptrdiff_t i = tails.empty() ? -1 : static_cast<std::ptrdiff_t>(tails.back()); i >= 0;
             i = previous[static_cast<std::size_t>(i)])
            stays[static_cast<std::size_t>(i)] = true;
    }
    std::vector<std::size_t> toMove;  // target positions of the rows that move
    for (std::size_t i = 0; i < n; ++i)
        if (!stays[i]) toMove.push_back(target[i]);
    std::sort(toMove.begin(), toMove.end());
    // A wholesale reorder (a list that switches to another sort) would cost one move, with its
    // linear lookups here and in the view, per row. Past a few dozen moves the rows that would
    // move are taken out and put back at their places in ranges instead: still no reset, and
    // the rows that keep their order keep their items.
    if (toMove.size() > kMaxMoves) {
        detail::removeWhere(rows, [&](std::size_t i) { return !stays[i]; }, sink);
        std::vector<std::string> kept;
        kept.reserve(n - toMove.size());
        for (std::size_t i = 0; i < n; ++i)
            if (stays[i]) kept.push_back(std::move(keys[i]));
        keys = std::move(kept);
        toMove.clear();
    }
    std::vector<Record>& list = rows.vector();
    const std::unordered_set<std::string> present(keys.begin(), keys.end());
    auto positionOf = [&](const std::string& key) {
        return static_cast<std::size_t>(std::find(keys.begin(), keys.end(), key) - keys.begin());
    };
    for (std::size_t t : toMove) {
        const std::size_t from = positionOf(nextKeys[t]);
        // The nearest earlier row of the target that is in the list (new rows come later).
        std::size_t to = 0;
        for (std::size_t p = t; p > 0; --p) {
            const auto& anchorKey = nextKeys[p - 1];
            if (!present.count(anchorKey)) continue;
            const std::size_t at = positionOf(anchorKey);
            to = from > at ? at + 1 : at;
            break;
        }
        if (to == from) continue;
        sink.beginMove(from, to > from ? to + 1 : to);
        auto fromIt = list.begin() + static_cast<std::ptrdiff_t>(from);
        auto toIt = list.begin() + static_cast<std::ptrdiff_t>(to);
        auto keyFrom = keys.begin() + static_cast<std::ptrdiff_t>(from);
        auto keyTo = keys.begin() + static_cast<std::ptrdiff_t>(to);
        if (to < from) {
            std::rotate(toIt, fromIt, fromIt + 1);
            std::rotate(keyTo, keyFrom, keyFrom + 1);
        } else {
            std::rotate(fromIt, fromIt + 1, toIt + 1);
            std::rotate(keyFrom, keyFrom + 1, keyTo + 1);
        }
        sink.endMove();
    }

    // 3. Insertions: the rows that stayed and moved now stand in target order; new ones fill the
    // gaps, adjacent ones together, front to back through one hole.
    std::vector<bool> isNew(nextKeys.size(), false);
    std::size_t newCount = 0;
    for (std::size_t i = 0; i < nextKeys.size(); ++i) newCount += (isNew[i] = !present.count(nextKeys[i]));
    if (newCount > 0) rows.openHole(newCount);
    for (std::size_t i = 0; i < nextKeys.size();) {
        if (!isNew[i]) {
            ++i;
            continue;
        }
        std::size_t last = i;
        while (last + 1 < nextKeys.size() && isNew[last + 1]) ++last;
        sink.beginInsert(i, last);
        rows.fill(i, std::make_move_iterator(next.begin() + static_cast<std::ptrdiff_t>(i)),
                  std::make_move_iterator(next.begin() + static_cast<std::ptrdiff_t>(last + 1)));
        sink.endInsert();
        i = last + 1;
    }
    rows.closeHole();

    // 4. Rows that stayed but differ take their new value; adjacent ones are reported together.
    detail::replaceChanged(list, next, isNew, sink);
}

}  // namespace brinquell::ListDiff
