#pragma once

#include "model/CollectionRecords.h"
#include "models/RecordListModel.h"

namespace brinquell {

class CollectionStore;

// The user's collections in file order, as the collection panel lists them to choose from.
class CollectionsModel : public RecordListModel<ChatCollection> {
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, GoalRole, ItemCountRole, ResultCountRole, CreatedAtRole };
    Q_ENUM(Role)

    explicit CollectionsModel(QObject* parent = nullptr) : RecordListModel(parent) {}
    // Shows the store's collections and follows them while both exist.
    explicit CollectionsModel(const CollectionStore& store, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    std::string idOf(const ChatCollection& c) const override { return c.id; }
};

}  // namespace brinquell
