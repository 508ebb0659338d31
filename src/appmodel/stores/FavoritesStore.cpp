/*
 * Holds the favourites together with the set of their ids, and lets FavoriteList edit both in one
 * step. Each edit copies the state first, and applied() compares against that copy to signal what
 * differs, then queues a save whose result comes back through saved().
 */
#include "stores/FavoritesStore.h"

#include "stores/ErrorQueue.h"
#include "stores/OwnFileWriter.h"

namespace brinquell {

namespace {

QString toQ(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

FavoritesStore::FavoritesStore(std::filesystem::path file, ErrorQueue& errors, QObject* parent)
    : QObject(parent), file_(std::make_shared<OwnListFile>(std::move(file))), errors_(errors) {
    state_.favorites = FavoriteList::load(*file_);
    state_.ids = FavoriteList::idsOf(state_.favorites);
    movedAside_ = file_->movedAside();
    if (movedAside_) errors_.report(setAsideMessage(file_->path(), *movedAside_));
}

FavoritesStore::~FavoritesStore() {
    // A queued save reports back to this store.
    ownFileWriter().waitForDone();
}

void FavoritesStore::applied(const FavoriteList::State& before) {
    // The two are compared separately: a changed note alters the list but not the ids, so views
    // that only need the ids are left alone.
    if (state_.favorites != before.favorites) emit favoritesChanged();
    if (state_.ids != before.ids) emit idsChanged();
    save();
}

void FavoritesStore::save() {
    // The list is copied into the task, so the writer does not read the state while the main
    // thread edits it.
    ownFileWriter().post([this, file = file_, favorites = state_.favorites] {
        const bool ok = FavoriteList::save(*file, favorites);
        QMetaObject::invokeMethod(this, [this, ok] { saved(ok); }, Qt::QueuedConnection);
    });
}

void FavoritesStore::saved(bool ok) {
    // Saves land in the order they were made: the last one says how the file stands.
    QString error = ok ? QString() : tr("Die Favoriten ließen sich nicht in „%1“ speichern.")
                                         .arg(QString::fromStdString(file_->path().string()));
    setLastError(error);
    errors_.report(error);
}

void FavoritesStore::setLastError(const QString& error) {
    if (error == lastError_) return;
    lastError_ = error;
    emit lastErrorChanged();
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
    // When setNote reports false, both signals and the save are skipped; toggle() and remove()
    // save in every case.
    if (!FavoriteList::setNote(state_, note.toStdString(), id.toStdString())) return;
    applied(before);
}

QStringList FavoritesStore::idsList() const {
    QStringList out;
    // The ids come out in the set's sorted order, not newest first like the favourites.
    for (const auto& id : state_.ids) out << toQ(id);
    return out;
}

}  // namespace brinquell
