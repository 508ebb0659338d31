#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>

#include <algorithm>
#include <iterator>
#include <optional>

#include <string>
#include <utility>
#include <vector>

#include "models/ListDiff.h"

namespace brinquell {

// What every list model of the window shares: the `count` property QML binds to.
class ListModelBase : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;
    int count() const { return rowCount(); }

signals:
    void countChanged();
};

// A list of core records shown as a list model. `setRecords` applies a new list through the
// id-keyed diff (inserts, removes, moves, dataChanged), so a view keeps its place and its open
// rows; only the first fill is a reset. A subclass names the id and the roles.
template <typename Record>
class RecordListModel : public ListModelBase {
public:
    using ListModelBase::ListModelBase;

    const std::vector<Record>& records() const { return rows_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }

    void setRecords(std::vector<Record> next) { apply(0, std::move(next), false); }

protected:
    // For records that point into a value that is replaced along with them: the rows before
    // `first` stay (the caller vouches that they did not change, and points them at the new
    // value itself); the rows from `first` on are diffed against `nextTail`, and afterwards
    // each of them holds its new record, the equal ones too, so none points into the old value.
    void setTailReplacingAll(std::size_t first, std::vector<Record> nextTail) {
        apply(first, std::move(nextTail), true);
    }
    std::vector<Record>& mutableRecords() { return rows_; }

    virtual std::string idOf(const Record& record) const = 0;

    const Record* recordAt(const QModelIndex& index) const {
        if (!index.isValid() || index.parent().isValid() || index.row() < 0 ||
            index.row() >= static_cast<int>(rows_.size()))
            return nullptr;
        return &rows_[static_cast<std::size_t>(index.row())];
    }

private:
    void apply(std::size_t first, std::vector<Record> next, bool replaceAll) {
        const auto before = rows_.size();
        if (!filled_) {
            filled_ = true;
            beginResetModel();
            rows_.resize(std::min(first, rows_.size()));
            rows_.insert(rows_.end(), std::make_move_iterator(next.begin()), std::make_move_iterator(next.end()));
            endResetModel();
        } else {
            first = std::min(first, rows_.size());
            std::optional<std::vector<Record>> fresh;
            if (replaceAll) fresh = next;
            ListDiff::Tail<Record> tail{rows_, first};
            Sink sink{*this, first};
            ListDiff::apply(tail, std::move(next), [this](const Record& r) { return idOf(r); }, sink);
            // The diff leaves the tail equal to `next` row by row.
            if (fresh) std::move(fresh->begin(), fresh->end(), rows_.begin() + static_cast<std::ptrdiff_t>(first));
        }
        if (rows_.size() != before) emit countChanged();
    }

    // Reports the steps of a diff of the rows from `offset` on.
    struct Sink {
        RecordListModel& m;
        std::size_t offset = 0;
        int i(std::size_t v) const { return static_cast<int>(offset + v); }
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

    std::vector<Record> rows_;
    bool filled_ = false;
};

}  // namespace brinquell
