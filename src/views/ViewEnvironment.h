#pragma once

namespace brinquell {

class AppState;
class BackupSettingsStore;
class ClaudeSettingsStore;
class CollectionItemsModel;
class CollectionPanelModel;
class CollectionSheets;
class CollectionStore;
class CollectionsModel;
class ErrorQueue;
class FavoritesStore;
class GeneralSettingsStore;
class GeneratedResultsModel;
class LibraryStore;
class Notices;
class QmlDialogs;
class ResultActionsModel;
class Settings;
class Theme;
class WindowCommands;

// The objects every screen reads, set once before the QML engine loads and never replaced.
struct ViewEnvironment {
    LibraryStore* library = nullptr;
    CollectionStore* collections = nullptr;
    FavoritesStore* favorites = nullptr;
    AppState* appState = nullptr;
    Settings* settings = nullptr;
    ErrorQueue* errors = nullptr;
    Theme* theme = nullptr;
    QmlDialogs* dialogs = nullptr;
    WindowCommands* commands = nullptr;
    GeneralSettingsStore* generalSettings = nullptr;
    BackupSettingsStore* backupSettings = nullptr;
    ClaudeSettingsStore* claudeSettings = nullptr;
    // The collection panel and the lists it shows.
    CollectionPanelModel* collectionPanel = nullptr;
    CollectionsModel* collectionsModel = nullptr;
    CollectionItemsModel* collectionItems = nullptr;
    GeneratedResultsModel* generatedResults = nullptr;
    // The handover sheet and the result viewer, and the actions under their text.
    CollectionSheets* collectionSheets = nullptr;
    ResultActionsModel* resultActions = nullptr;
    // Short word of what went well.
    Notices* notices = nullptr;

    static ViewEnvironment& current();
};

}  // namespace brinquell
