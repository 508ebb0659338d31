/*
 * Shows the results of whichever collection is active, copied whole into rows_ at construction and
 * at every activeChanged. A switch of collection and a change within one take the same path, and
 * the diff by id decides which rows stay.
 */
#include "models/GeneratedResultsModel.h"

#include "base/QtValues.h"
#include "stores/CollectionStore.h"

namespace brinquell {

GeneratedResultsModel::GeneratedResultsModel(const CollectionStore& store, QObject* parent) : ListModelBase(parent) {
    auto follow = [this, &store] {
        // Asked for anew on each call, since the active collection may be another one or none;
        // with none, the empty list removes every row.
        const ChatCollection* active = store.active();
        rows_.set(active ? active->results : std::vector<GeneratedResult>{});
    };
    follow();
    connect(&store, &CollectionStore::activeChanged, this, follow);
}

QVariant GeneratedResultsModel::data(const QModelIndex& index, int role) const {
    const GeneratedResult* r = rows_.at(index);
    if (!r) return {};
    switch (role) {
        case IdRole: return qtv::str(r->id);
        case KindRole: return qtv::str(rawValue(r->kind));
        case LabelRole: return qtv::str(label(r->kind));
        case TextRole: return qtv::str(r->text);
        case CreatedAtRole: return qtv::dateTime(r->createdAt);
        case ModelRole: return qtv::str(r->model);
        default: return {};
    }
}

QHash<int, QByteArray> GeneratedResultsModel::roleNames() const {
    // The id goes out as resultId, not as id like in FavoritesModel.
    return {{IdRole, "resultId"}, {KindRole, "kind"},           {LabelRole, "label"},
            {TextRole, "text"}, {CreatedAtRole, "createdAt"}, {ModelRole, "model"}};
}

}  // namespace brinquell
