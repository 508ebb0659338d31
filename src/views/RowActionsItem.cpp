/*
 * Hooks the row actions to the current environment's stores at construction; with one missing,
 * none is followed.
 */
#include "RowActionsItem.h"

#include "ViewEnvironment.h"

namespace brinquell {

RowActionsItem::RowActionsItem(QObject* parent) : RowActions(parent) {
    const auto& env = ViewEnvironment::current();
    if (env.favorites && env.collections && env.appState) follow(*env.favorites, *env.collections, *env.appState);
}

}  // namespace brinquell
