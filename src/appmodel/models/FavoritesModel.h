#pragma once

#include "model/Favorite.h"
#include "models/RecordListModel.h"

namespace brinquell {

class FavoritesStore;

// The favourites, newest first, as the favourites screen and the sidebar list them. Follows the
// store: every change arrives as inserts, removes, moves and changed rows.
class FavoritesModel : public RecordListModel<Favorite> {
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        ConversationIdRole,
        MessageIdRole,
        RoleRole,
        TextRole,
        ConversationTitleRole,
        SourceRole,
        MessageDateRole,
        AddedAtRole,
        NoteRole,
    };
    Q_ENUM(Role)

    explicit FavoritesModel(QObject* parent = nullptr) : RecordListModel(parent) {}
    // Shows the store's favourites and follows them while both exist.
    explicit FavoritesModel(const FavoritesStore& store, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    std::string idOf(const Favorite& f) const override { return f.id; }
};

}  // namespace brinquell
