#include "flows/ImportPanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

#include "flows/Dialogs.h"
#include "stores/LibraryStore.h"

namespace brinquell::ImportPanel {

void run(Dialogs& dialogs, LibraryStore& library) {
    Dialogs::OpenRequest request;
    request.title = QCoreApplication::translate("ImportPanel", "claude.ai-Datenexport auswählen");
    request.message =
        QCoreApplication::translate("ImportPanel", "ZIP-Datei, entpackten Ordner oder conversations.json auswählen");
    request.folder = std::filesystem::path(QDir::homePath().toStdString()) / "Downloads";
    request.nameFilters = {QCoreApplication::translate("ImportPanel", "ZIP-Archiv oder JSON-Datei (*.zip *.json)")};
    request.files = true;
    request.folders = true;
    QPointer<LibraryStore> target(&library);
    dialogs.chooseToOpen(request, [target](std::optional<std::filesystem::path> chosen) {
        if (chosen && target) target->importClaudeAIExport(*chosen);
    });
}

std::optional<std::filesystem::path> droppedFile(const QList<QUrl>& urls) {
    if (urls.isEmpty() || !urls.first().isLocalFile()) return std::nullopt;
    return std::filesystem::path(urls.first().toLocalFile().toStdString());
}

bool drop(const QList<QUrl>& urls, LibraryStore& library) {
    if (urls.isEmpty()) return false;
    if (auto file = droppedFile(urls)) library.importClaudeAIExport(*file);
    return true;
}

}  // namespace brinquell::ImportPanel
