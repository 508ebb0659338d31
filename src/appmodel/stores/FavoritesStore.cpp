#include "stores/FavoritesStore.h"


namespace brinquell {

namespace {

QString toQ(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

FavoritesStore::FavoritesStore(std::filesystem::path file, QObject* parent) : QObject(parent), file_(std::move(file)) {
    state_.favorites = FavoriteList::load(file_);
    state_.ids = FavoriteList::idsOf(state_.favorites);
}

void FavoritesStore::applied(const FavoriteList::State& before) {
    if (state_.favorites != before.favorites) emit favoritesChanged();
    if (state_.ids != before.ids) emit idsChanged();
    FavoriteList::save(file_, state_.favorites);
}

void FavoritesStore::toggle(const Favorite& favorite) {
    const auto before = state_;
    FavoriteList::toggle(state_, favorite);
    applied(before);
}

void FavoritesStore::remove(const QString& id) {
    const auto before = state_;
    FavoriteList::remove(state_, id.toStdString());
    applied(before);
}

void FavoritesStore::setNote(const QString& note, const QString& id) {
    const auto before = state_;
    if (!FavoriteList::setNote(state_, note.toStdString(), id.toStdString())) return;
    applied(before);
}

QStringList FavoritesStore::idsList() const {
    QStringList out;
    for (const auto& id : state_.ids) out << toQ(id);
    return out;
}

}  // namespace brinquell
