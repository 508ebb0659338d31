#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/FavoriteList.h"
#include "model/OwnListFile.h"

namespace brinquell {

class ErrorQueue;

// The starred transcript rows in "favorites.json", newest first, and the set of their ids.
// Every change is saved at once, off the main thread through the own-file writer; a save that
// fails keeps the change in memory, sets lastError and reports to the error queue, as does a
// damaged file moved aside at start. Views list the favourites through
// FavoritesModel. It assumes it is the only writer of the file (one window process).
class FavoritesStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList ids READ idsList NOTIFY idsChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)

public:
    FavoritesStore(std::filesystem::path file, ErrorQueue& errors, QObject* parent = nullptr);
    // Waits for this store's saves still queued.
    ~FavoritesStore() override;

    const std::vector<Favorite>& favorites() const { return state_.favorites; }   // newest first
    const std::set<std::string>& ids() const { return state_.ids; }

    void toggle(const Favorite& favorite);
    Q_INVOKABLE void remove(const QString& id);
    Q_INVOKABLE void setNote(const QString& note, const QString& id);
    Q_INVOKABLE bool isFavorite(const QString& id) const { return state_.ids.count(id.toStdString()) > 0; }

    // Where a damaged "favorites.json" was moved at start, when it was.
    std::optional<std::filesystem::path> movedAside() const { return movedAside_; }

    QStringList idsList() const;
    // Why the last save failed; empty once a save has worked again.
    QString lastError() const { return lastError_; }

signals:
    void favoritesChanged();
    void idsChanged();
    void lastErrorChanged();

private:
    // Notifies what differs and saves.
    void applied(const FavoriteList::State& before);
    void save();
    void saved(bool ok);
    void setLastError(const QString& error);

    std::shared_ptr<OwnListFile> file_;  // touched by the writer only, once loaded
    std::optional<std::filesystem::path> movedAside_;
    ErrorQueue& errors_;
    FavoriteList::State state_;
    QString lastError_;
};

}  // namespace brinquell
