/*
 * Builds the stores, models and QML engine of the window program, joins them by signals and
 * publishes them to the views through ViewEnvironment. The constructor only prepares the engine;
 * load() creates the root window, and until then window() is null and activate() does nothing.
 * Later objects take references to earlier ones, so the order of construction matters, and the
 * members are declared in the same order so that they are destroyed in reverse. On destruction the
 * engine goes before the environment is cleared, and the stores go last.
 */
#include "WindowProgram.h"

#include <QCoreApplication>
#include <QQuickStyle>

#include "IconImageProvider.h"
#include "QmlDialogs.h"
#include "ThumbnailImageProvider.h"
#include "ViewEnvironment.h"
#include "ViewerImageProvider.h"
#include "WindowCommands.h"
#include "app/AppLanguageSetting.h"
#include "app/Relauncher.h"
#include "screens/CollectionPanelModel.h"
#include "collection/CollectionSheets.h"
#include "screens/ResultActionsModel.h"
#include "foundation/Files.h"
#include "images/ThumbnailCache.h"
#include "models/CollectionItemsModel.h"
#include "models/CollectionsModel.h"
#include "models/GeneratedResultsModel.h"
#include "platform/AppPaths.h"
#include "platform/SettingsFile.h"
#include "stores/AppState.h"
#include "stores/BackupSettingsStore.h"
#include "stores/ClaudeSettingsStore.h"
#include "stores/CollectionStore.h"
#include "stores/ErrorQueue.h"
#include "stores/Notices.h"
#include "stores/FavoritesStore.h"
#include "stores/GeneralSettingsStore.h"
#include "stores/LibraryStore.h"
#include "stores/Settings.h"
#include "theme/Appearance.h"
#include "theme/Theme.h"

namespace brinquell {

WindowProgram::WindowProgram(bool followAppearance, ArchiveServices* services, bool desktopChooser,
                             SingleInstance* guard, QObject* parent)
    : QObject(parent) {
    // Comes first because the settings, the stores and several models below keep reporting to this
    // queue through the reference they are given.
    errors_ = std::make_unique<ErrorQueue>();
    notices_ = std::make_unique<Notices>();
    settings_ = std::make_unique<Settings>(SettingsFile::standard(), *errors_);
    // The language chosen in the settings takes effect here, before any text is made.
    AppLanguageSetting::installCatalogues(AppLanguageSetting::windowInEnglish(*settings_));
    theme_ = std::make_unique<Theme>();
    appearance_ = std::make_unique<Appearance>();
    // Connected before start(), so that a scheme change during the start already reaches the
    // theme.
    connect(appearance_.get(), &Appearance::schemeChanged, theme_.get(), &Theme::setScheme);
    if (followAppearance) {
        appearance_->start();
        // Sets the scheme found at the start directly, so that the theme has it even if start()
        // emitted no change.
        theme_->setScheme(appearance_->scheme());
    }
    // The reading styles follow the reading settings.
    auto reading = [this] { theme_->setReading(settings_->fontSize(), settings_->serifFont()); };
    // Called once by hand, because the signals below report only later changes. The theme is the
    // connections' context object, so they end with it, and it is destroyed before the settings
    // the lambda reads.
    reading();
    connect(settings_.get(), &Settings::fontSizeChanged, theme_.get(), reading);
    connect(settings_.get(), &Settings::serifFontChanged, theme_.get(), reading);

    // Saves that a kill cut short left full copies of the user's files behind; no other
    // window runs (single instance), and a writer still running elsewhere keeps its own.
    files::removeOrphanedTemporaryFiles(AppPaths::support());
    // From here on each constructor dereferences members made above it. Moving a line up past one
    // it uses would dereference a null unique_ptr; a new member also needs a matching place in the
    // header's declaration order.
    library_ = std::make_unique<LibraryStore>(*settings_, *errors_, services);
    collections_ = std::make_unique<CollectionStore>(AppPaths::support() / "collections.json", *settings_, *errors_);
    favorites_ = std::make_unique<FavoritesStore>(AppPaths::support() / "favorites.json", *errors_);
    appState_ = std::make_unique<AppState>(settings_.get());
    appState_->followLibrary(*library_);
    dialogs_ = std::make_unique<QmlDialogs>(desktopChooser);
    commands_ = std::make_unique<WindowCommands>(*library_, *dialogs_, *settings_);
    relauncher_ = std::make_unique<Relauncher>(*errors_, guard);
    generalSettings_ = std::make_unique<GeneralSettingsStore>(*settings_, *relauncher_);
    backupSettings_ = std::make_unique<BackupSettingsStore>(*settings_);
    claudeSettings_ = std::make_unique<ClaudeSettingsStore>(*settings_, *errors_);
    collectionPanel_ = std::make_unique<CollectionPanelModel>(*collections_, *library_, *appState_, *dialogs_);
    collectionsModel_ = std::make_unique<CollectionsModel>(*collections_);
    collectionItems_ = std::make_unique<CollectionItemsModel>(*collections_);
    generatedResults_ = std::make_unique<GeneratedResultsModel>(*collections_);
    collectionSheets_ = std::make_unique<CollectionSheets>(*appState_, *collections_, *library_);
    resultActions_ = std::make_unique<ResultActionsModel>(*dialogs_, *errors_);
    // These connections are the only link between the emitters and the notices, so the library and
    // the result actions need no reference to them.
    connect(library_.get(), &LibraryStore::imported, notices_.get(), &Notices::showImported);
    connect(resultActions_.get(), &ResultActionsModel::saved, notices_.get(), &Notices::showSaved);
    connect(resultActions_.get(), &ResultActionsModel::browserMissing, notices_.get(), &Notices::showCopiedWithoutBrowser);

    auto& env = ViewEnvironment::current();
    // The values are given by position, so their order has to match what ViewEnvironment expects.
    // Ownership stays with the members here. There is one current environment, which a second
    // WindowProgram would replace.
    env = ViewEnvironment{library_.get(), collections_.get(), favorites_.get(), appState_.get(),
                          settings_.get(), errors_.get(),      theme_.get(),     dialogs_.get(),
                          commands_.get(),  generalSettings_.get(), backupSettings_.get(),
                          claudeSettings_.get(), collectionPanel_.get(), collectionsModel_.get(),
                          collectionItems_.get(), generatedResults_.get(), collectionSheets_.get(),
                          resultActions_.get(), notices_.get()};

    // Basic controls, coloured by the theme through the window's palette.
    // Once per process: the style cannot change after the first engine loaded the controls.
    static const bool styled = [] {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        return true;
    }();
    Q_UNUSED(styled);
    // Made after the environment is filled and the style is set, so that both are in place before
    // load() creates any QML object.
    engine_ = std::make_unique<QQmlApplicationEngine>();
    // No label, image or rich text of the window may reach the network.
    engine_->setNetworkAccessManagerFactory(&networkFactory_);
    engine_->addImportPath(QStringLiteral("qrc:/"));
    // The engine takes ownership of image providers, hence the bare `new`. QML image sources find
    // them by the ids given here, so renaming one means changing those sources too.
    engine_->addImageProvider(QStringLiteral("icon"), new IconImageProvider);
    engine_->addImageProvider(QStringLiteral("thumbnail"), new ThumbnailImageProvider(ThumbnailCache::shared()));
    engine_->addImageProvider(QStringLiteral("viewer"), new ViewerImageProvider);
}

WindowProgram::~WindowProgram() {
    // The engine goes first: its bindings still read the stores.
    engine_.reset();
    // The members are destroyed only after this body, so the stores are still alive while the
    // environment is cleared. Without the explicit reset above, the engine would be destroyed
    // after this line and its bindings could meet an empty environment.
    ViewEnvironment::current() = ViewEnvironment{};
}

bool WindowProgram::load() {
    engine_->load(QUrl(QStringLiteral("qrc:/Brinquell/qml/Main.qml")));
    // Judges success by the result: it is false when no root object was created, and also when the
    // first one is not a QQuickWindow.
    return window() != nullptr;
}

QQuickWindow* WindowProgram::window() const {
    const auto roots = engine_->rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
}

void WindowProgram::activate() {
    if (auto* w = window()) {
        // A hidden window must be shown before it can come forward; raise() then changes the
        // stacking and requestActivate() asks for the keyboard focus, which the window system may
        // refuse.
        w->show();
        w->raise();
        w->requestActivate();
    }
}

}  // namespace brinquell
