#include "WindowCommands.h"

#include <QKeySequence>

#include "flows/ImportPanel.h"
#include "stores/LibraryStore.h"

namespace brinquell {

WindowCommands::WindowCommands(LibraryStore& library, Dialogs& dialogs, QObject* parent)
    : QObject(parent), library_(library), dialogs_(dialogs) {}

QString WindowCommands::shortcutText(const QString& portable) {
    return QKeySequence(portable, QKeySequence::PortableText).toString(QKeySequence::NativeText);
}

void WindowCommands::importExport() { ImportPanel::run(dialogs_, library_); }

void WindowCommands::importExportFolder() { ImportPanel::runForFolder(dialogs_, library_); }

void WindowCommands::reload() { library_.reload(); }

bool WindowCommands::drop(const QList<QUrl>& urls) { return ImportPanel::drop(urls, library_); }

}  // namespace brinquell
