/*
 * Keeps the figures in step with two stores: a signal from either recomputes them all, and
 * figuresChanged goes out only when the outcome differs.
 */
#include "screens/WelcomeModel.h"

#include <QTime>

#include "platform/AppPaths.h"
#include "stores/FavoritesStore.h"
#include "stores/LibraryStore.h"

namespace brinquell {

WelcomeModel::WelcomeModel(const LibraryStore& library, const FavoritesStore& favorites, QObject* parent)
    : QObject(parent), library_(library), favorites_(favorites) {
    connect(&library, &LibraryStore::countsChanged, this, &WelcomeModel::update);
    connect(&favorites, &FavoritesStore::favoritesChanged, this, &WelcomeModel::update);
    // The stores may already hold data, and their signals tell only of later changes.
    update();
}

QString WelcomeModel::greeting() const {
    return Welcome::greeting(QTime::currentTime().hour(), AppPaths::userName());
}

void WelcomeModel::update() {
    auto next = Welcome::figures(library_.counts(), favorites_.favorites().size());
    if (next == figures_) return;
    figures_ = next;
    emit figuresChanged();
}

}  // namespace brinquell
