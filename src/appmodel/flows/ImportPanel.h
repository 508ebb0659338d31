#pragma once

#include <QList>
#include <QUrl>

#include <filesystem>
#include <optional>

namespace brinquell {

class Dialogs;
class LibraryStore;

// The one chooser of a claude.ai data export, and the window's drop target for one.
namespace ImportPanel {

// Opens the chooser in ~/Downloads (ZIP files, JSON files, folders); a chosen item is handed
// to the library's import unchanged. Cancelling does nothing.
void run(Dialogs& dialogs, LibraryStore& library);

// The same for an unpacked export folder alone: the desktop's chooser offers files or folders,
// never both at once.
void runForFolder(Dialogs& dialogs, LibraryStore& library);

// The file a drop brings: the first item as a local file; nothing when the drop holds no item
// or the first is not a local file. No check of the kind: the importer decides.
std::optional<std::filesystem::path> droppedFile(const QList<QUrl>& urls);

// Imports the first dropped file; false when the drop is refused (no item).
bool drop(const QList<QUrl>& urls, LibraryStore& library);

}  // namespace ImportPanel
}  // namespace brinquell
