/*
 * Lists the store's collections for a Qt view. The whole list is handed to the rows at
 * construction and again on each collectionsChanged, and data() reads single values from the row
 * it is asked for.
 */
#include "models/CollectionsModel.h"

#include "base/QtValues.h"
#include "screens/CollectionPanelModel.h"
#include "stores/CollectionStore.h"

namespace brinquell {

CollectionsModel::CollectionsModel(const CollectionStore& store, QObject* parent) : ListModelBase(parent) {
    rows_.set(store.collections());
    // The lambda holds the store by reference; with `this` as context, Qt drops the connection
    // when either object is destroyed.
    connect(&store, &CollectionStore::collectionsChanged, this, [this, &store] { rows_.set(store.collections()); });
}

QVariant CollectionsModel::data(const QModelIndex& index, int role) const {
    const ChatCollection* c = rows_.at(index);
    if (!c) return {};
    switch (role) {
        case IdRole: return qtv::str(c->id);
        case NameRole: return CollectionPanelModel::shownName(c->name);
        case GoalRole: return qtv::str(c->goal);
        case ItemCountRole: return static_cast<int>(c->items.size());
        case ResultCountRole: return static_cast<int>(c->results.size());
        case CreatedAtRole: return qtv::dateTime(c->createdAt);
        default: return {};
    }
}

QHash<int, QByteArray> CollectionsModel::roleNames() const {
    // QML delegates bind to these strings, so renaming one breaks them; `id` itself is reserved in
    // QML.
    return {{IdRole, "collectionId"}, {NameRole, "name"},
            {GoalRole, "goal"},       {ItemCountRole, "itemCount"},
            {ResultCountRole, "resultCount"}, {CreatedAtRole, "createdAt"}};
}

}  // namespace brinquell
