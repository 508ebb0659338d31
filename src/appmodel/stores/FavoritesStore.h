#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/FavoriteList.h"
#include "model/OwnListFile.h"

namespace brinquell {

// The starred transcript rows in "favorites.json", newest first, and the set of their ids.
// Every change is saved at once. Views list the favourites through FavoritesModel. It assumes
// it is the only writer of the file (one window process).
class FavoritesStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList ids READ idsList NOTIFY idsChanged)

public:
    explicit FavoritesStore(std::filesystem::path file, QObject* parent = nullptr);

    const std::vector<Favorite>& favorites() const { return state_.favorites; }   // newest first
    const std::set<std::string>& ids() const { return state_.ids; }

    void toggle(const Favorite& favorite);
    Q_INVOKABLE void remove(const QString& id);
    Q_INVOKABLE void setNote(const QString& note, const QString& id);
    Q_INVOKABLE bool isFavorite(const QString& id) const { return state_.ids.count(id.toStdString()) > 0; }

    // Where a damaged "favorites.json" was moved at start, when it was.
    std::optional<std::filesystem::path> movedAside() const { return file_.movedAside(); }

    QStringList idsList() const;

signals:
    void favoritesChanged();
    void idsChanged();

private:
    // Notifies what differs and saves.
    void applied(const FavoriteList::State& before);

    OwnListFile file_;
    FavoriteList::State state_;
};

}  // namespace brinquell
