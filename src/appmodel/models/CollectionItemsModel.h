#pragma once

#include "model/CollectionRecords.h"
#include "models/RecordListModel.h"

namespace brinquell {

class CollectionStore;

// The items of the active collection in their order; empty when none is active.
class CollectionItemsModel : public brinquell::ListModelBase {
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, ConversationIdRole, MessageIdsRole, AddedAtRole, PickedCountRole };
    Q_ENUM(Role)

    explicit CollectionItemsModel(QObject* parent = nullptr) : ListModelBase(parent) {}
    // Shows the active collection's items and follows them (and the choice of collection).
    explicit CollectionItemsModel(const CollectionStore& store, QObject* parent = nullptr);

    // messageIds: a list of texts, or null for an item that holds its whole conversation;
    // pickedCount: their number, -1 for the whole conversation.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return rows_.rowCount(parent); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    RecordRows<CollectionItem> rows_{*this, [](const CollectionItem& item) { return item.id; }};
};

}  // namespace brinquell
