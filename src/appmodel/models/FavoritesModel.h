#pragma once

#include "model/Favorite.h"
#include "models/RecordListModel.h"

namespace brinquell {

class FavoritesStore;

// The favourites, newest first, as the favourites screen and the sidebar list them. Follows the
// store: every change arrives as inserts, removes, moves and changed rows.
class FavoritesModel : public brinquell::ListModelBase {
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

    explicit FavoritesModel(QObject* parent = nullptr) : ListModelBase(parent) {}
    // Shows the store's favourites and follows them while both exist.
    explicit FavoritesModel(const FavoritesStore& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return rows_.rowCount(parent); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    RecordRows<Favorite> rows_{*this, [](const Favorite& f) { return f.id; }};
};

}  // namespace brinquell
