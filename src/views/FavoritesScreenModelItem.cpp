/*
 * Connects the model to the current environment's four services on construction; if one of them is
 * absent, it follows nothing.
 */
#include "FavoritesScreenModelItem.h"

#include "ViewEnvironment.h"

namespace brinquell {

FavoritesScreenModelItem::FavoritesScreenModelItem(QObject* parent) : FavoritesScreenModel(parent) {
    const auto& env = ViewEnvironment::current();
    if (env.favorites && env.library && env.collections && env.appState)
        follow(*env.favorites, *env.library, *env.collections, *env.appState);
}

}  // namespace brinquell
