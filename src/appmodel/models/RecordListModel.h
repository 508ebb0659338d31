#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "models/ListDiff.h"

namespace brinquell {

template <typename Record>
class RecordRows;

// What every list model of the window shares: the `count` property QML binds to. The models
// derive from this plain class (named in full, so that the QML tooling finds it) and keep their
// rows in a RecordRows member: moc and the QML tooling see an ordinary QAbstractListModel chain.
class ListModelBase : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;
    int count() const { return rowCount(); }

signals:
    void countChanged();

private:
    template <typename Record>
    friend class RecordRows;
};

// A list of core records shown by a model. `set` applies a new list through the id-keyed diff
// (inserts, removes, moves, dataChanged), so a view keeps its place and its open rows; only the
// first fill is a reset. `insert`, `remove`, `move` and `replace` change single rows for a
// model that knows what changed.
template <typename Record>
class RecordRows {
public:
    using IdOf = std::function<std::string(const Record&)>;

    RecordRows(ListModelBase& model, IdOf idOf, ListDiff::Options options = {})
        : model_(model), idOf_(std::move(idOf)), options_(options) {}

    const std::vector<Record>& all() const { return rows_.vector(); }
    std::size_t size() const { return rows_.size(); }
    const Record& operator[](std::size_t row) const { return rows_[row]; }

    // For QAbstractItemModel::rowCount.
    int rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(rows_.size()); }

    const Record* at(const QModelIndex& index) const {
        if (!index.isValid() || index.parent().isValid() || index.row() < 0 ||
            index.row() >= static_cast<int>(rows_.size()))
            return nullptr;
        return &rows_[static_cast<std::size_t>(index.row())];
    }

    void set(std::vector<Record> next) {
        const auto before = rows_.size();
        if (!filled_) {
            filled_ = true;
            model_.beginResetModel();
            rows_.vector() = std::move(next);
            model_.endResetModel();
        } else {
            Sink sink{model_};
            ListDiff::apply(rows_, std::move(next), idOf_, sink, options_);
        }
        if (rows_.size() != before) emit model_.countChanged();
    }

    // Adds rows at the end without looking at the others: for a caller that knows the rows it
    // shows are unchanged (a list filled in slices).
    void append(std::vector<Record> more) {
        if (more.empty()) return;
        if (!filled_) return set(std::move(more));
        const int first = i(rows_.size());
        model_.beginInsertRows({}, first, first + i(more.size()) - 1);
        auto& v = rows_.vector();
        v.insert(v.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        model_.endInsertRows();
        emit model_.countChanged();
    }

    // For records that point into a value that is replaced along with them: the rows before
    // `first` stay (the caller vouches that they did not change, and points them at the new
    // value itself, through `mutableAll`); the rows from `first` on become `nextTail`. Rows
    // whose ids line up keep their place and report a change, the old rest leaves and the new
    // rest comes in, each as one range: the work is the tail's, never the whole list's.
    void setTailReplacingAll(std::size_t first, std::vector<Record> nextTail) {
        const auto before = rows_.size();
        auto& v = rows_.vector();
        first = std::min(first, v.size());
        if (!filled_) {
            filled_ = true;
            model_.beginResetModel();
            v.resize(first);
            // A first fill takes the list whole: a long list is not held twice on the way.
            if (v.empty()) v = std::move(nextTail);
            else v.insert(v.end(), std::make_move_iterator(nextTail.begin()), std::make_move_iterator(nextTail.end()));
            model_.endResetModel();
        } else {
            std::size_t same = 0;
            while (first + same < v.size() && same < nextTail.size() &&
                   idOf_(v[first + same]) == idOf_(nextTail[same]))
                ++same;
            for (std::size_t k = 0; k < same; ++k) {
                const bool changed = !(v[first + k] == nextTail[k]);
                v[first + k] = std::move(nextTail[k]);  // the equal ones too: none points into the old value
                if (changed) emit model_.dataChanged(model_.index(i(first + k)), model_.index(i(first + k)));
            }
            if (first + same < v.size()) {
                model_.beginRemoveRows({}, i(first + same), i(v.size() - 1));
                v.erase(v.begin() + static_cast<std::ptrdiff_t>(first + same), v.end());
                model_.endRemoveRows();
            }
            if (same < nextTail.size()) {
                model_.beginInsertRows({}, i(v.size()), i(v.size() + (nextTail.size() - same) - 1));
                v.insert(v.end(), std::make_move_iterator(nextTail.begin() + static_cast<std::ptrdiff_t>(same)),
                         std::make_move_iterator(nextTail.end()));
                model_.endInsertRows();
            }
        }
        if (rows_.size() != before) emit model_.countChanged();
    }
    std::vector<Record>& mutableAll() { return rows_.vector(); }

    // Rows [first, first + count) leave, in one range.
    void removeRange(std::size_t first, std::size_t count) {
        if (count == 0) return;
        auto& v = rows_.vector();
        model_.beginRemoveRows({}, i(first), i(first + count - 1));
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(first), v.begin() + static_cast<std::ptrdiff_t>(first + count));
        model_.endRemoveRows();
        emit model_.countChanged();
    }
    // `records` come in before row `at`, in one range.
    void insertRange(std::size_t at, std::vector<Record> records) {
        if (records.empty()) return;
        filled_ = true;
        auto& v = rows_.vector();
        model_.beginInsertRows({}, i(at), i(at + records.size() - 1));
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(records.begin()),
                 std::make_move_iterator(records.end()));
        model_.endInsertRows();
        emit model_.countChanged();
    }

    void insert(std::size_t row, Record record) {
        filled_ = true;
        model_.beginInsertRows({}, i(row), i(row));
        auto& v = rows_.vector();
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(row), std::move(record));
        model_.endInsertRows();
        emit model_.countChanged();
    }
    void remove(std::size_t row) {
        model_.beginRemoveRows({}, i(row), i(row));
        auto& v = rows_.vector();
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(row));
        model_.endRemoveRows();
        emit model_.countChanged();
    }
    // `to` is the row's index after the move.
    void move(std::size_t from, std::size_t to) {
        if (from == to) return;
        model_.beginMoveRows({}, i(from), i(from), {}, i(to > from ? to + 1 : to));
        auto& v = rows_.vector();
        auto at = [&v](std::size_t r) { return v.begin() + static_cast<std::ptrdiff_t>(r); };
        if (to < from) std::rotate(at(to), at(from), at(from) + 1);
        else std::rotate(at(from), at(from) + 1, at(to) + 1);
        model_.endMoveRows();
    }
    void replace(std::size_t row, Record record) {
        auto& v = rows_.vector();
        if (v[row] == record) return;
        v[row] = std::move(record);
        emit model_.dataChanged(model_.index(i(row)), model_.index(i(row)));
    }

private:
    static int i(std::size_t v) { return static_cast<int>(v); }

    struct Sink {
        ListModelBase& m;
        void beginRemove(std::size_t first, std::size_t last) { m.beginRemoveRows({}, i(first), i(last)); }
        void endRemove() { m.endRemoveRows(); }
        void beginMove(std::size_t from, std::size_t destination) {
            m.beginMoveRows({}, i(from), i(from), {}, i(destination));
        }
        void endMove() { m.endMoveRows(); }
        void beginInsert(std::size_t first, std::size_t last) { m.beginInsertRows({}, i(first), i(last)); }
        void endInsert() { m.endInsertRows(); }
        void changed(std::size_t first, std::size_t last) {
            emit m.dataChanged(m.index(i(first)), m.index(i(last)));
        }
    };

    ListModelBase& model_;
    IdOf idOf_;
    ListDiff::Options options_;
    ListDiff::Rows<Record> rows_;
    bool filled_ = false;
};

}  // namespace brinquell
