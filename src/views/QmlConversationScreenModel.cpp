/*
 * Ties a conversation model made by QML to the stores of the current ViewEnvironment, which must
 * therefore be set before the first view is created.
 */
#include "QmlConversationScreenModel.h"

#include <QDir>
#include <QtGlobal>

#include "QmlDialogs.h"
#include "ViewEnvironment.h"
#include "platform/AppPaths.h"

namespace brinquell {

QmlConversationScreenModel::QmlConversationScreenModel(QObject* parent) : ConversationScreenModel(parent) {
    const auto& env = ViewEnvironment::current();
    // These five are dereferenced for follow below; settings is passed on unchecked, as a pointer.
    if (!env.library || !env.collections || !env.appState || !env.dialogs || !env.errors) {
        qWarning("ConversationScreenModel made before the view environment is set: it stays empty");
        return;
    }
    setSettings(env.settings);
    follow(*env.library, *env.collections, *env.appState, *env.dialogs, *env.errors,
           AppPaths::subdir(AppPaths::kCodeArchive) / "raw", QDir::homePath().toStdString());
}

}  // namespace brinquell
