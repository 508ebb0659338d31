/*
 * Hands the view environment's stores to the row actions as they are constructed.
 */
#include "QmlRowActions.h"

#include <QtGlobal>

#include "ViewEnvironment.h"

namespace brinquell {

QmlRowActions::QmlRowActions(QObject* parent) : RowActions(parent) {
    const auto& env = ViewEnvironment::current();
    // One null store is enough to skip follow(), since all three are dereferenced there.
    if (!env.favorites || !env.collections || !env.appState) {
        qWarning("RowActions made before the view environment is set: its actions do nothing");
        return;
    }
    follow(*env.favorites, *env.collections, *env.appState);
}

}  // namespace brinquell
