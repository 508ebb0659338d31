/*
 * Lets the user pick or drop a claude.ai export and passes its path to the library. run() and
 * runForFolder() differ only in the request they build; both end in choose(), which sets the start
 * folder and starts the import from the chooser's answer. drop() skips the chooser and calls the
 * import directly.
 */
#include "flows/ImportPanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

#include "flows/Dialogs.h"
#include "stores/LibraryStore.h"

namespace brinquell::ImportPanel {

namespace {

void choose(Dialogs& dialogs, LibraryStore& library, Dialogs::OpenRequest request) {
    // The downloads folder where there is one, else the home folder.
    const std::filesystem::path home = QDir::homePath().toStdString();
    // With an error code is_directory() does not throw; a missing or unreadable folder counts as
    // false and the home folder is used.
    std::error_code error;
    request.folder = std::filesystem::is_directory(home / "Downloads", error) ? home / "Downloads" : home;
    // The answer may come after the library is gone; the pointer is then null and the choice is
    // ignored.
    QPointer<LibraryStore> target(&library);
    dialogs.chooseToOpen(request, [target](std::optional<std::filesystem::path> chosen) {
        if (chosen && target) target->importClaudeAIExport(*chosen);
    });
}

}  // namespace

void run(Dialogs& dialogs, LibraryStore& library) {
    Dialogs::OpenRequest request;
    request.title = QCoreApplication::translate("ImportPanel", "claude.ai-Datenexport auswählen");
    request.message =
        QCoreApplication::translate("ImportPanel", "ZIP-Datei, entpackten Ordner oder conversations.json auswählen");
    request.nameFilters = {QCoreApplication::translate("ImportPanel", "ZIP-Archiv oder JSON-Datei (*.zip *.json)")};
    request.files = true;
    request.folders = true;
    choose(dialogs, library, std::move(request));
}

void runForFolder(Dialogs& dialogs, LibraryStore& library) {
    Dialogs::OpenRequest request;
    request.title = QCoreApplication::translate("ImportPanel", "Entpackten Ordner wählen");
    request.message = QCoreApplication::translate("ImportPanel", "Den entpackten Ordner des claude.ai-Datenexports auswählen");
    request.files = false;
    request.folders = true;
    choose(dialogs, library, std::move(request));
}

std::optional<std::filesystem::path> droppedFile(const QList<QUrl>& urls) {
    // Only the first item counts: with two files dropped, the second is ignored.
    if (urls.isEmpty() || !urls.first().isLocalFile()) return std::nullopt;
    return std::filesystem::path(urls.first().toLocalFile().toStdString());
}

bool drop(const QList<QUrl>& urls, LibraryStore& library) {
    if (urls.isEmpty()) return false;
    // The result tells whether the drop held an item, not whether an import began: a web link as
    // first item still gives true.
    if (auto file = droppedFile(urls)) library.importClaudeAIExport(*file);
    return true;
}

}  // namespace brinquell::ImportPanel
