/*
 * Takes a full copy of the store's favourites at construction and again at every favoritesChanged.
 * rows_ matches each new copy by id and reports the differences, so nothing here handles single
 * rows. Views read back through data(), one field per role.
 */
#include "models/FavoritesModel.h"

#include "base/QtValues.h"
#include "stores/FavoritesStore.h"

namespace brinquell {

FavoritesModel::FavoritesModel(const FavoritesStore& store, QObject* parent) : ListModelBase(parent) {
    // This first set marks rows_ as filled even when there are no favourites, so later changes
    // arrive as steps, not as a reset.
    rows_.set(store.favorites());
    // With the store as sender and this as context, the connection ends when either is destroyed,
    // before the captured references dangle.
    connect(&store, &FavoritesStore::favoritesChanged, this, [this, &store] { rows_.set(store.favorites()); });
}

QVariant FavoritesModel::data(const QModelIndex& index, int role) const {
    const Favorite* f = rows_.at(index);
    if (!f) return {};
    switch (role) {
        case IdRole: return qtv::str(f->id);
        case ConversationIdRole: return qtv::str(f->conversationId);
        case MessageIdRole: return qtv::str(f->messageId);
        case RoleRole: return qtv::str(rawValue(f->role));
        case TextRole: return qtv::str(f->text);
        case ConversationTitleRole: return qtv::str(f->conversationTitle);
        case SourceRole: return qtv::str(rawValue(f->source));
        case MessageDateRole: return qtv::dateTime(f->messageDate);
        case AddedAtRole: return qtv::dateTime(f->addedAt);
        case NoteRole: return qtv::str(f->note);
        default: return {};
    }
}

QHash<int, QByteArray> FavoritesModel::roleNames() const {
    // A new role needs an entry here and a case in data().
    return {{IdRole, "id"},
            {ConversationIdRole, "conversationId"},
            {MessageIdRole, "messageId"},
            {RoleRole, "role"},
            {TextRole, "text"},
            {ConversationTitleRole, "conversationTitle"},
            {SourceRole, "source"},
            {MessageDateRole, "messageDate"},
            {AddedAtRole, "addedAt"},
            {NoteRole, "note"}};
}

}  // namespace brinquell
