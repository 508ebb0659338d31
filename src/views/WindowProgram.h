#pragma once

#include <QObject>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <memory>

#include "LocalOnlyNetwork.h"

namespace brinquell {

class AppState;
class BackupSettingsStore;
class ClaudeSettingsStore;
class GeneralSettingsStore;
class Relauncher;
class SingleInstance;
class ArchiveServices;
class Appearance;
class CollectionItemsModel;
class CollectionPanelModel;
class CollectionSheets;
class CollectionStore;
class CollectionsModel;
class ErrorQueue;
class Notices;
class FavoritesStore;
class GeneratedResultsModel;
class LibraryStore;
class QmlDialogs;
class ResultActionsModel;
class Settings;
class Theme;
class WindowCommands;

// The window program's long-lived objects and its QML engine, built in start-up order: the
// error queue, the settings, the look, the three stores, the interface state, the dialogs, the window's
// commands, the settings window's stores and the collection panel with its lists; then the root QML. The program's entry and the screenshot tests build the same.
class WindowProgram : public QObject {
    Q_OBJECT

public:
    // Needs a QGuiApplication. `followAppearance` starts the appearance chain (override,
    // desktop portal, palette); tests set the scheme themselves.
    // `services` (the archive lock and the raw-backup loop) outlives the program; null in tests.
    // `desktopChooser`: files and folders are chosen with the desktop's chooser, else with the
    // window's own. `guard` (may be null) is the one-window guard a relaunch lets go of.
    explicit WindowProgram(bool followAppearance = true, ArchiveServices* services = nullptr,
                           bool desktopChooser = false, SingleInstance* guard = nullptr,
                           QObject* parent = nullptr);
    ~WindowProgram() override;

    // Loads the root QML; false when it could not be built.
    bool load();
    QQuickWindow* window() const;
    // Brings the window to the front (a second start asked for it).
    void activate();

    QQmlApplicationEngine& engine() { return *engine_; }
    LibraryStore& library() { return *library_; }
    CollectionStore& collections() { return *collections_; }
    FavoritesStore& favorites() { return *favorites_; }
    AppState& appState() { return *appState_; }
    Settings& settings() { return *settings_; }
    ErrorQueue& errors() { return *errors_; }
    Notices& notices() { return *notices_; }
    Theme& theme() { return *theme_; }
    QmlDialogs& dialogs() { return *dialogs_; }
    WindowCommands& commands() { return *commands_; }
    GeneralSettingsStore& generalSettings() { return *generalSettings_; }
    BackupSettingsStore& backupSettings() { return *backupSettings_; }
    ClaudeSettingsStore& claudeSettings() { return *claudeSettings_; }
    Relauncher& relauncher() { return *relauncher_; }
    CollectionPanelModel& collectionPanel() { return *collectionPanel_; }
    CollectionSheets& collectionSheets() { return *collectionSheets_; }

private:
    std::unique_ptr<ErrorQueue> errors_;
    std::unique_ptr<Notices> notices_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<Theme> theme_;
    std::unique_ptr<Appearance> appearance_;
    std::unique_ptr<LibraryStore> library_;
    std::unique_ptr<CollectionStore> collections_;
    std::unique_ptr<FavoritesStore> favorites_;
    std::unique_ptr<AppState> appState_;
    std::unique_ptr<QmlDialogs> dialogs_;
    std::unique_ptr<WindowCommands> commands_;
    std::unique_ptr<Relauncher> relauncher_;
    std::unique_ptr<GeneralSettingsStore> generalSettings_;
    std::unique_ptr<BackupSettingsStore> backupSettings_;
    std::unique_ptr<ClaudeSettingsStore> claudeSettings_;
    std::unique_ptr<CollectionPanelModel> collectionPanel_;
    std::unique_ptr<CollectionsModel> collectionsModel_;
    std::unique_ptr<CollectionItemsModel> collectionItems_;
    std::unique_ptr<GeneratedResultsModel> generatedResults_;
    std::unique_ptr<CollectionSheets> collectionSheets_;
    std::unique_ptr<ResultActionsModel> resultActions_;
    LocalOnlyNetworkFactory networkFactory_;   // outlives the engine that uses it
    std::unique_ptr<QQmlApplicationEngine> engine_;
};

}  // namespace brinquell
