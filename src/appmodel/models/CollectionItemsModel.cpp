/*
 * Feeds a Qt view from the store's active collection. Construction fills the rows once, and each
 * activeChanged signal fills them again; data() then answers from those rows, never from the
 * store.
 */
#include "models/CollectionItemsModel.h"

#include "base/QtValues.h"
#include "stores/CollectionStore.h"

namespace brinquell {

CollectionItemsModel::CollectionItemsModel(const CollectionStore& store, QObject* parent) : ListModelBase(parent) {
    auto follow = [this, &store] {
        const ChatCollection* active = store.active();
        // With no active collection the rows are set to an empty list, so items of the previous
        // one do not linger.
        rows_.set(active ? active->items : std::vector<CollectionItem>{});
    };
    follow();
    connect(&store, &CollectionStore::activeChanged, this, follow);
}

QVariant CollectionItemsModel::data(const QModelIndex& index, int role) const {
    const CollectionItem* item = rows_.at(index);
    if (!item) return {};
    switch (role) {
        case IdRole: return qtv::str(item->id);
        case ConversationIdRole: return qtv::str(item->conversationId);
        // Null and an empty list differ here: without messageIds the value is an invalid QVariant
        // and the count below is -1, while an empty list counts 0.
        case MessageIdsRole: return item->messageIds ? QVariant(qtv::strings(*item->messageIds)) : QVariant();
        case PickedCountRole: return item->messageIds ? int(item->messageIds->size()) : -1;
        case AddedAtRole: return qtv::dateTime(item->addedAt);
        default: return {};
    }
}

QHash<int, QByteArray> CollectionItemsModel::roleNames() const {
    return {{IdRole, "itemId"}, {ConversationIdRole, "conversationId"}, {MessageIdsRole, "messageIds"}, {AddedAtRole, "addedAt"},
            {PickedCountRole, "pickedCount"}};
}

}  // namespace brinquell
