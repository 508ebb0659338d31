/*
 * Passes the window's commands on to the import panel, the library and the dialogs. The two
 * choosers fill in a request and hand it over with a callback; the callback writes the setting
 * only when it receives a path, so an empty result changes nothing.
 */
#include "WindowCommands.h"

#include <QDir>
#include <QKeySequence>

#include "flows/ImportPanel.h"
#include "flows/Dialogs.h"
#include "platform/AppPaths.h"
#include "stores/LibraryStore.h"
#include "stores/Settings.h"

namespace brinquell {

// Keeps references only, so the library, the dialogs and the settings must outlive this object.
WindowCommands::WindowCommands(LibraryStore& library, Dialogs& dialogs, Settings& settings, QObject* parent)
    : QObject(parent), library_(library), dialogs_(dialogs), settings_(settings) {}

QString WindowCommands::shortcutText(const QString& portable) {
    return QKeySequence(portable, QKeySequence::PortableText).toString(QKeySequence::NativeText);
}

void WindowCommands::importExport() { ImportPanel::run(dialogs_, library_); }

void WindowCommands::importExportFolder() { ImportPanel::runForFolder(dialogs_, library_); }

void WindowCommands::reload() { library_.reload(); }

bool WindowCommands::drop(const QList<QUrl>& urls) { return ImportPanel::drop(urls, library_); }

void WindowCommands::chooseProjectsFolder(QObject* window) {
    Dialogs::OpenRequest request;
    request.window = window;
    request.title = tr("Projektordner wählen");
    request.folder = AppPaths::codeRoot();
    request.files = false;
    request.folders = true;
    // The callback captures `this`, so this object must still exist when the dialogs call it.
    dialogs_.chooseToOpen(request, [this](std::optional<std::filesystem::path> chosen) {
        if (chosen) settings_.setCodeProjectsPath(QString::fromStdString(chosen->string()));
    });
}

void WindowCommands::chooseClaudeProgram(QObject* window) {
    Dialogs::OpenRequest request;
    request.window = window;
    request.title = tr("claude-CLI wählen");
    const QString current = settings_.cliPath();
    // Starts beside the program set now: /opt/tools/claude opens /opt/tools. With no path set it
    // starts in the home folder; a bare file name has an empty parent path.
    request.folder = current.isEmpty() ? std::filesystem::path(QDir::homePath().toStdString())
                                      : std::filesystem::path(current.toStdString()).parent_path();
    dialogs_.chooseToOpen(request, [this](std::optional<std::filesystem::path> chosen) {
        if (chosen) settings_.setCliPath(QString::fromStdString(chosen->string()));
    });
}

}  // namespace brinquell
