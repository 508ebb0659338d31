#pragma once

#include "model/CollectionRecords.h"
#include "models/RecordListModel.h"

namespace brinquell {

class CollectionStore;

// The user's collections in file order, as the collection panel lists them to choose from.
class CollectionsModel : public brinquell::ListModelBase {
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, GoalRole, ItemCountRole, ResultCountRole, CreatedAtRole };
    Q_ENUM(Role)

    explicit CollectionsModel(QObject* parent = nullptr) : ListModelBase(parent) {}
    // Shows the store's collections and follows them while both exist.
    explicit CollectionsModel(const CollectionStore& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return rows_.rowCount(parent); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    RecordRows<ChatCollection> rows_{*this, [](const ChatCollection& c) { return c.id; }};
};

}  // namespace brinquell
