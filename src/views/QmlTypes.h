#pragma once

// The one place where C++ types are made known to QML. The objects of the view environment
// are singletons of the module "Brinquell"; QML reads them as `Theme.accent`,
// `AppState.showCollection`, `LibraryStore.lastError` and so on.

#include <QJSEngine>
#include <QObject>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

#include "AccessibilityState.h"
#include "CodeLineWindow.h"
#include "FavoriteListController.h"
#include "FocusKeeper.h"
#include "MenuKeys.h"
#include "PacedText.h"
#include "QmlConversationScreenModel.h"
#include "QmlDialogs.h"
#include "QmlFavoritesScreenModel.h"
#include "QmlMarkdownBlockModel.h"
#include "QmlRowActions.h"
#include "SidebarModelFactory.h"
#include "SidewaysMatch.h"
#include "StyledTextWriter.h"
#include "TableSliceWriter.h"
#include "TranscriptBlockItem.h"
#include "TranscriptContext.h"
#include "TranscriptListSurface.h"
#include "ViewEnvironment.h"
#include "WholeTextRendering.h"
#include "WindowCommands.h"
#include "WindowFit.h"
#include "collection/CollectionSheets.h"
#include "images/ImageViewerItem.h"
#include "markdown/MarkdownText.h"
#include "models/CollectionItemsModel.h"
#include "models/CollectionsModel.h"
#include "models/GeneratedResultsModel.h"
#include "models/RowBlocks.h"
#include "models/SidebarModel.h"
#include "models/TranscriptModel.h"
#include "screens/CollectionPanelModel.h"
#include "screens/FavoritesScreenModel.h"
#include "screens/ImageViewerSheetModel.h"
#include "screens/ResultActionsModel.h"
#include "screens/WelcomeModel.h"
#include "stores/AppState.h"
#include "stores/BackupSettingsStore.h"
#include "stores/ClaudeSettingsStore.h"
#include "stores/CollectionStore.h"
#include "stores/ErrorQueue.h"
#include "stores/FavoritesStore.h"
#include "stores/GeneralSettingsStore.h"
#include "stores/LibraryStore.h"
#include "stores/Notices.h"
#include "stores/RowViewState.h"
#include "stores/Settings.h"
#include "theme/Theme.h"
#include "transcript/RowActionSet.h"
#include "transcript/TranscriptBlocks.h"
#include "transcript/TranscriptParts.h"

class QQmlEngine;

namespace brinquell {

// Hands the environment's object to the engine without giving it away.
template <typename T>
T* environmentObject(T* object) {
    if (object) QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

struct ThemeForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::Theme)
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
public:
    static brinquell::Theme* create(QQmlEngine*, QJSEngine*) { return environmentObject(ViewEnvironment::current().theme); }
};

struct AppStateForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::AppState)
    QML_NAMED_ELEMENT(AppState)
    QML_SINGLETON
public:
    static brinquell::AppState* create(QQmlEngine*, QJSEngine*) { return environmentObject(ViewEnvironment::current().appState); }
};

struct SettingsForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::Settings)
    QML_NAMED_ELEMENT(Settings)
    QML_SINGLETON
public:
    static brinquell::Settings* create(QQmlEngine*, QJSEngine*) { return environmentObject(ViewEnvironment::current().settings); }
};

struct ErrorQueueForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::ErrorQueue)
    QML_NAMED_ELEMENT(ErrorQueue)
    QML_SINGLETON
public:
    static brinquell::ErrorQueue* create(QQmlEngine*, QJSEngine*) { return environmentObject(ViewEnvironment::current().errors); }
};

struct NoticesForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::Notices)
    QML_NAMED_ELEMENT(Notices)
    QML_SINGLETON
public:
    static brinquell::Notices* create(QQmlEngine*, QJSEngine*) { return environmentObject(ViewEnvironment::current().notices); }
};

struct LibraryStoreForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::LibraryStore)
    QML_NAMED_ELEMENT(LibraryStore)
    QML_SINGLETON
public:
    static brinquell::LibraryStore* create(QQmlEngine*, QJSEngine*) { return environmentObject(ViewEnvironment::current().library); }
};

struct CollectionStoreForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::CollectionStore)
    QML_NAMED_ELEMENT(CollectionStore)
    QML_SINGLETON
public:
    static brinquell::CollectionStore* create(QQmlEngine*, QJSEngine*) { return environmentObject(ViewEnvironment::current().collections); }
};

struct FavoritesStoreForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::FavoritesStore)
    QML_NAMED_ELEMENT(FavoritesStore)
    QML_SINGLETON
public:
    static brinquell::FavoritesStore* create(QQmlEngine*, QJSEngine*) { return environmentObject(ViewEnvironment::current().favorites); }
};

struct WindowCommandsForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::WindowCommands)
    QML_NAMED_ELEMENT(WindowCommands)
    QML_SINGLETON
public:
    static brinquell::WindowCommands* create(QQmlEngine*, QJSEngine*) { return environmentObject(ViewEnvironment::current().commands); }
};

struct DialogsForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::QmlDialogs)
    QML_NAMED_ELEMENT(Dialogs)
    QML_SINGLETON
public:
    static brinquell::QmlDialogs* create(QQmlEngine*, QJSEngine*) {
        return environmentObject(ViewEnvironment::current().dialogs);
    }
};

// The settings window's three parts.
struct GeneralSettingsStoreForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::GeneralSettingsStore)
    QML_NAMED_ELEMENT(GeneralSettings)
    QML_SINGLETON
public:
    static brinquell::GeneralSettingsStore* create(QQmlEngine*, QJSEngine*) {
        return environmentObject(ViewEnvironment::current().generalSettings);
    }
};

struct BackupSettingsStoreForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::BackupSettingsStore)
    QML_NAMED_ELEMENT(BackupSettings)
    QML_SINGLETON
public:
    static brinquell::BackupSettingsStore* create(QQmlEngine*, QJSEngine*) {
        return environmentObject(ViewEnvironment::current().backupSettings);
    }
};

struct ClaudeSettingsStoreForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::ClaudeSettingsStore)
    QML_NAMED_ELEMENT(ClaudeSettings)
    QML_SINGLETON
public:
    static brinquell::ClaudeSettingsStore* create(QQmlEngine*, QJSEngine*) {
        return environmentObject(ViewEnvironment::current().claudeSettings);
    }
};

// The welcome screen's figures and greeting: one per engine, following the stores of the
// environment; the engine owns it.
struct WelcomeModelForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::WelcomeModel)
    QML_NAMED_ELEMENT(WelcomeModel)
    QML_SINGLETON
public:
    static brinquell::WelcomeModel* create(QQmlEngine*, QJSEngine*) {
        const auto& env = ViewEnvironment::current();
        return new brinquell::WelcomeModel(*env.library, *env.favorites);
    }
};

// The sidebar's list, one per engine over the environment's stores.
struct SidebarModelForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::SidebarModel)
    QML_NAMED_ELEMENT(SidebarModel)
    QML_SINGLETON
public:
    static brinquell::SidebarModel* create(QQmlEngine*, QJSEngine*) {
        return makeSidebarModel(ViewEnvironment::current());
    }
};

// The favourites screen's cards: made by the screen, so each new screen starts grouped by date.
struct FavoritesScreenModelBaseForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::FavoritesScreenModel)
    QML_ANONYMOUS
};

struct FavoritesScreenModelForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::QmlFavoritesScreenModel)
    QML_NAMED_ELEMENT(FavoritesScreenModel)
};

// The favourites' list: its pinned title, the card after a removed one, the keys between cards.
struct FavoriteListControllerForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::FavoriteListController)
    QML_NAMED_ELEMENT(FavoriteListController)
};

// The transcript's building blocks, made by the views that use them.
struct MarkdownTextForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::MarkdownText)
    QML_NAMED_ELEMENT(MarkdownText)
};

struct MarkdownBlockModelBaseForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::MarkdownBlockModel)
    QML_ANONYMOUS
};

struct MarkdownBlockModelForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::QmlMarkdownBlockModel)
    QML_NAMED_ELEMENT(MarkdownBlockModel)
};

struct RowViewStateForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::RowViewState)
    QML_NAMED_ELEMENT(RowViewState)
};

struct RowViewStateEntryForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::RowViewStateEntry)
    QML_NAMED_ELEMENT(RowViewStateEntry)
};

// One per engine; the user's name does not change while the program runs.
struct TranscriptPartsForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::TranscriptParts)
    QML_NAMED_ELEMENT(TranscriptParts)
    QML_SINGLETON
public:
    static brinquell::TranscriptParts* create(QQmlEngine*, QJSEngine*) { return new brinquell::TranscriptParts; }
};

// The shown conversation: its state made by its view, and its rows (whose kinds QML reads).
struct ConversationScreenModelBaseForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::ConversationScreenModel)
    QML_ANONYMOUS
};

struct ConversationScreenModelForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::QmlConversationScreenModel)
    QML_NAMED_ELEMENT(ConversationScreenModel)
};

struct TranscriptModelForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::TranscriptModel)
    QML_NAMED_ELEMENT(TranscriptModel)
    QML_UNCREATABLE("made by the conversation screen")
};

// Star, collect and copy for the rows of one transcript list, made by the list's view.
struct RowActionsBaseForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::RowActions)
    QML_ANONYMOUS
};

struct RowActionsForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::QmlRowActions)
    QML_NAMED_ELEMENT(RowActions)
};

// Whether assistive technology listens: rows make their named actions only then.
struct AccessibilityStateForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::AccessibilityState)
    QML_NAMED_ELEMENT(AccessibilityState)
    QML_SINGLETON
public:
    static brinquell::AccessibilityState* create(QQmlEngine*, QJSEngine*) { return new brinquell::AccessibilityState; }
};

// The menu bar from the keyboard, and the access keys of menu texts.
struct MenuKeysForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::MenuKeys)
    QML_NAMED_ELEMENT(MenuKeys)
    QML_SINGLETON
public:
    static brinquell::MenuKeys* create(QQmlEngine*, QJSEngine*) { return new brinquell::MenuKeys; }
};

// Keeps a window's keyboard focus in view and in its place in the Tab chain.
struct FocusKeeperForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::FocusKeeper)
    QML_NAMED_ELEMENT(FocusKeeper)
};

// The room a window has on its screen.
struct WindowFitForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::WindowFit)
    QML_NAMED_ELEMENT(WindowFit)
};

// Makes a text item of the transcript draw its whole text once, not anew on every move.
struct WholeTextRenderingForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::WholeTextRendering)
    QML_NAMED_ELEMENT(WholeTextRendering)
};

// The piece of a wide code line around the columns in view.
struct CodeLineWindowForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::CodeLineWindow)
    QML_NAMED_ELEMENT(CodeLineWindow)
};

// Keeps the search's current match in view in a block that scrolls sideways.
struct SidewaysMatchForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::SidewaysMatch)
    QML_NAMED_ELEMENT(SidewaysMatch)
};

// Writes a running text of the transcript straight into a TextEdit's document.
struct StyledTextWriterForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::StyledTextWriter)
    QML_NAMED_ELEMENT(StyledTextWriter)
};

// Fills a TextEdit's document a share a turn: the base of the two below.
struct PacedWriterForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::PacedWriter)
    QML_ANONYMOUS
};

// A long plain text, in parts.
struct PacedTextForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::PacedText)
    QML_NAMED_ELEMENT(PacedText)
};

// A slice of a table, the columns about the view.
struct TableSliceWriterForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::TableSliceWriter)
    QML_NAMED_ELEMENT(TableSliceWriter)
};

// Where a conversation view's column stands (opening, holding a row, following the bottom, free);
// the conversation's screen model owns it.
struct TranscriptPositionerForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::TranscriptPositioner)
    QML_NAMED_ELEMENT(TranscriptPositioner)
    QML_UNCREATABLE("made by the conversation screen")
};

// What the blocks of a transcript's list share.
struct TranscriptContextForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::TranscriptContext)
    QML_NAMED_ELEMENT(TranscriptContext)
};

// What a delegate of the transcript's list tells the list's surface.
struct TranscriptBlockItemForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::TranscriptBlockItem)
    QML_NAMED_ELEMENT(TranscriptBlockItem)
};

// The transcript's list as its positioner moves it.
struct TranscriptSurfaceForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::TranscriptListSurface)
    QML_NAMED_ELEMENT(TranscriptSurface)
};

// What a row of a shown text is (BlockKind.Paragraph, BlockKind.ActionBar, ...).
namespace BlockKindForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(brinquell::BlockKinds)
QML_NAMED_ELEMENT(BlockKind)
}  // namespace BlockKindForeign

// The three actions of one message row, for its bar, menu and named accessibility actions.
struct RowActionSetForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::RowActionSet)
    QML_NAMED_ELEMENT(RowActionSet)
};

struct RowBlocksForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::RowBlocks)
    QML_NAMED_ELEMENT(RowBlocks)
};

struct ImageViewerSheetModelForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::ImageViewerSheetModel)
    QML_NAMED_ELEMENT(ImageViewerSheetModel)
};


// The collection panel's logic and its three lists, made by the window program.
struct CollectionPanelModelForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::CollectionPanelModel)
    QML_NAMED_ELEMENT(CollectionPanelModel)
    QML_SINGLETON
public:
    static brinquell::CollectionPanelModel* create(QQmlEngine*, QJSEngine*) {
        return environmentObject(ViewEnvironment::current().collectionPanel);
    }
};

struct CollectionsModelForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::CollectionsModel)
    QML_NAMED_ELEMENT(CollectionsModel)
    QML_SINGLETON
public:
    static brinquell::CollectionsModel* create(QQmlEngine*, QJSEngine*) {
        return environmentObject(ViewEnvironment::current().collectionsModel);
    }
};

struct CollectionItemsModelForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::CollectionItemsModel)
    QML_NAMED_ELEMENT(CollectionItemsModel)
    QML_SINGLETON
public:
    static brinquell::CollectionItemsModel* create(QQmlEngine*, QJSEngine*) {
        return environmentObject(ViewEnvironment::current().collectionItems);
    }
};

struct GeneratedResultsModelForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::GeneratedResultsModel)
    QML_NAMED_ELEMENT(GeneratedResultsModel)
    QML_SINGLETON
public:
    static brinquell::GeneratedResultsModel* create(QQmlEngine*, QJSEngine*) {
        return environmentObject(ViewEnvironment::current().generatedResults);
    }
};

// The handover sheet and the result viewer: the window program's CollectionSheets makes one
// controller per shown sheet; the sheets' views read it from there.
struct CollectionSheetsForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::CollectionSheets)
    QML_NAMED_ELEMENT(CollectionSheets)
    QML_SINGLETON
public:
    static brinquell::CollectionSheets* create(QQmlEngine*, QJSEngine*) {
        return environmentObject(ViewEnvironment::current().collectionSheets);
    }
};

struct HandoverSheetModelForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::HandoverSheetModel)
    QML_NAMED_ELEMENT(HandoverSheetModel)
    QML_UNCREATABLE("made for each handover request")
};

struct ResultViewerModelForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::ResultViewerModel)
    QML_NAMED_ELEMENT(ResultViewerModel)
    QML_UNCREATABLE("made for each viewed result")
};

// For its phases (HandoverGenerator.Writing and so on).
struct HandoverGeneratorForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::HandoverGenerator)
    QML_NAMED_ELEMENT(HandoverGenerator)
    QML_UNCREATABLE("each handover sheet has its own")
};

struct ResultActionsModelForeign {
    Q_GADGET
    QML_FOREIGN(brinquell::ResultActionsModel)
    QML_NAMED_ELEMENT(ResultActionsModel)
    QML_SINGLETON
public:
    static brinquell::ResultActionsModel* create(QQmlEngine*, QJSEngine*) {
        return environmentObject(ViewEnvironment::current().resultActions);
    }
};

}  // namespace brinquell
