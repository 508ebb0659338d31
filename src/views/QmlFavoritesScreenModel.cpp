/*
 * Binds the list to the view environment's stores during construction; the environment is read
 * just once here.
 */
#include "QmlFavoritesScreenModel.h"

#include <QtGlobal>

#include "ViewEnvironment.h"

namespace brinquell {

QmlFavoritesScreenModel::QmlFavoritesScreenModel(QObject* parent) : FavoritesScreenModel(parent) {
    const auto& env = ViewEnvironment::current();
    // follow() takes references, so one null among the four skips it.
    if (!env.favorites || !env.library || !env.collections || !env.appState) {
        qWarning("FavoritesScreenModel made before the view environment is set: it stays empty");
        return;
    }
    follow(*env.favorites, *env.library, *env.collections, *env.appState);
}

}  // namespace brinquell
