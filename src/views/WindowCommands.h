#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace brinquell {

class Dialogs;
class LibraryStore;
class Settings;

// The main window's actions that go through dialogs or the library: the import entries, the
// reload, the drop target, and the choosers of the settings window.
class WindowCommands : public QObject {
    Q_OBJECT

public:
    WindowCommands(LibraryStore& library, Dialogs& dialogs, Settings& settings, QObject* parent = nullptr);

    // "claude.ai-Export importieren …"
    Q_INVOKABLE void importExport();
    // "Entpackten Ordner wählen …": the same import from an unpacked export folder, for
    // choosers that offer either files or folders.
    Q_INVOKABLE void importExportFolder();
    // "Verlauf neu einlesen"
    Q_INVOKABLE void reload();
    // Files dropped on the window: the first one is imported; false refuses the drop.
    Q_INVOKABLE bool drop(const QList<QUrl>& urls);

    // The settings' choosers, over `window` (the settings window): a folder becomes the
    // projects folder, a file the `claude` program's path; cancelling keeps the setting.
    Q_INVOKABLE void chooseProjectsFolder(QObject* window = nullptr);
    Q_INVOKABLE void chooseClaudeProgram(QObject* window = nullptr);

    // The native text of a shortcut ("Ctrl+Shift+K"), for help texts and menus.
    Q_INVOKABLE static QString shortcutText(const QString& portable);

private:
    LibraryStore& library_;
    Dialogs& dialogs_;
    Settings& settings_;
};

}  // namespace brinquell
