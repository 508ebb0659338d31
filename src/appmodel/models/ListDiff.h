#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace brinquell::ListDiff {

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

// The rows of a vector from `offset` on, as a list the diff can work on: a caller that knows the
// rows before did not change diffs only the rest, while the vector stays whole throughout (a
// model reads it while the diff reports its steps). The sink hears positions within the tail.
template <typename Record>
struct Tail {
    std::vector<Record>& v;
    std::size_t offset = 0;
    using iterator = typename std::vector<Record>::iterator;

    std::size_t size() const { return v.size() - offset; }
    bool empty() const { return size() == 0; }
    iterator begin() { return v.begin() + static_cast<std::ptrdiff_t>(offset); }
    iterator end() { return v.end(); }
    auto begin() const { return v.cbegin() + static_cast<std::ptrdiff_t>(offset); }
    auto end() const { return v.cend(); }
    Record& operator[](std::size_t i) { return v[offset + i]; }
    const Record& operator[](std::size_t i) const { return v[offset + i]; }
    void clear() { v.erase(begin(), end()); }
    iterator erase(iterator first, iterator last) { return v.erase(first, last); }
    template <typename It>
    void insert(iterator at, It first, It last) { v.insert(at, first, last); }
    Tail& operator=(std::vector<Record>&& next) {
        clear();
        v.insert(v.end(), std::make_move_iterator(next.begin()), std::make_move_iterator(next.end()));
        return *this;
    }
};

template <typename List, typename Record, typename IdOf, typename Sink>
void apply(List& rows, std::vector<Record> next, IdOf idOf, Sink& sink) {
    // The key of every row: its id, and for a repeat the number of earlier rows with that id.
    auto keysOf = [&idOf](const auto& list) {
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
    std::vector<std::string> keys = keysOf(rows);
    const std::vector<std::string> nextKeys = keysOf(next);
    std::unordered_map<std::string, std::size_t> nextIndex;
    nextIndex.reserve(nextKeys.size());
    for (std::size_t i = 0; i < nextKeys.size(); ++i) nextIndex.emplace(nextKeys[i], i);

    // A change that takes out rows in more than a few dozen places (a search narrowing ten
    // thousand rows to the scattered hits) would cost a shift of the whole list per range.
    // Then the list is emptied and filled in two steps instead: still no reset.
    {
        std::size_t ranges = 0;
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (!nextIndex.count(keys[i]) && (i == 0 || nextIndex.count(keys[i - 1]))) ++ranges;
        if (ranges > kMaxMoves) {
            sink.beginRemove(0, rows.size() - 1);
            rows.clear();
            sink.endRemove();
            if (!next.empty()) {
                sink.beginInsert(0, next.size() - 1);
                rows = std::move(next);
                sink.endInsert();
            }
            return;
        }
    }

    // 1. Removals, from the back so that earlier indices stay valid; adjacent rows go together.
    for (std::size_t end = rows.size(); end > 0;) {
        if (nextIndex.count(keys[end - 1])) {
            --end;
            continue;
        }
        std::size_t first = end - 1;
        while (first > 0 && !nextIndex.count(keys[first - 1])) --first;
        sink.beginRemove(first, end - 1);
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(first), rows.begin() + static_cast<std::ptrdiff_t>(end));
        keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(first), keys.begin() + static_cast<std::ptrdiff_t>(end));
        sink.endRemove();
        end = first;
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
        for (std::size_t end = rows.size(); end > 0;) {
            if (stays[end - 1]) {
                --end;
                continue;
            }
            std::size_t first = end - 1;
            while (first > 0 && !stays[first - 1]) --first;
            sink.beginRemove(first, end - 1);
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(first), rows.begin() + static_cast<std::ptrdiff_t>(end));
            keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(first), keys.begin() + static_cast<std::ptrdiff_t>(end));
            sink.endRemove();
            end = first;
        }
        toMove.clear();
    }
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
        auto fromIt = rows.begin() + static_cast<std::ptrdiff_t>(from);
        auto toIt = rows.begin() + static_cast<std::ptrdiff_t>(to);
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
    // gaps, adjacent ones together.
    std::vector<bool> isNew(nextKeys.size(), false);
    for (std::size_t i = 0; i < nextKeys.size(); ++i) isNew[i] = !present.count(nextKeys[i]);
    for (std::size_t i = 0; i < nextKeys.size();) {
        if (!isNew[i]) {
            ++i;
            continue;
        }
        std::size_t last = i;
        while (last + 1 < nextKeys.size() && isNew[last + 1]) ++last;
        sink.beginInsert(i, last);
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(i), next.begin() + static_cast<std::ptrdiff_t>(i),
                    next.begin() + static_cast<std::ptrdiff_t>(last + 1));
        sink.endInsert();
        i = last + 1;
    }

    // 4. Rows that stayed but differ take their new value; adjacent ones are reported together.
    for (std::size_t i = 0; i < rows.size();) {
        if (isNew[i] || rows[i] == next[i]) {
            ++i;
            continue;
        }
        std::size_t last = i;
        rows[i] = std::move(next[i]);
        while (last + 1 < rows.size() && !isNew[last + 1] && !(rows[last + 1] == next[last + 1])) {
            ++last;
            rows[last] = std::move(next[last]);
        }
        sink.changed(i, last);
        i = last + 1;
    }
}

}  // namespace brinquell::ListDiff
