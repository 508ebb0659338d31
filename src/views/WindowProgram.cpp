#include "WindowProgram.h"

#include <QQuickStyle>

#include "IconImageProvider.h"
#include "QmlDialogs.h"
#include "ViewEnvironment.h"
#include "WindowCommands.h"
#include "platform/AppPaths.h"
#include "platform/SettingsFile.h"
#include "stores/AppState.h"
#include "stores/CollectionStore.h"
#include "stores/FavoritesStore.h"
#include "stores/LibraryStore.h"
#include "stores/Settings.h"
#include "theme/Appearance.h"
#include "theme/Theme.h"

namespace brinquell {

WindowProgram::WindowProgram(bool followAppearance, ArchiveServices* services, QObject* parent)
    : QObject(parent) {
    settings_ = std::make_unique<Settings>(SettingsFile::standard());
    theme_ = std::make_unique<Theme>();
    appearance_ = std::make_unique<Appearance>();
    connect(appearance_.get(), &Appearance::schemeChanged, theme_.get(), &Theme::setScheme);
    if (followAppearance) {
        appearance_->start();
        theme_->setScheme(appearance_->scheme());
    }
    // The reading styles follow the reading settings.
    auto reading = [this] { theme_->setReading(settings_->fontSize(), settings_->serifFont()); };
    reading();
    connect(settings_.get(), &Settings::fontSizeChanged, theme_.get(), reading);
    connect(settings_.get(), &Settings::serifFontChanged, theme_.get(), reading);

    library_ = std::make_unique<LibraryStore>(services);
    collections_ = std::make_unique<CollectionStore>(AppPaths::support() / "collections.json");
    favorites_ = std::make_unique<FavoritesStore>(AppPaths::support() / "favorites.json");
    appState_ = std::make_unique<AppState>();
    dialogs_ = std::make_unique<QmlDialogs>();
    commands_ = std::make_unique<WindowCommands>(*library_, *collections_, *appState_, *dialogs_, *settings_);

    auto& env = ViewEnvironment::current();
    env = ViewEnvironment{library_.get(), collections_.get(), favorites_.get(), appState_.get(),
                          settings_.get(), theme_.get(),       dialogs_.get(),   commands_.get()};

    // Basic controls, coloured by the theme through the window's palette.
    // Once per process: the style cannot change after the first engine loaded the controls.
    static const bool styled = [] {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        return true;
    }();
    Q_UNUSED(styled);
    engine_ = std::make_unique<QQmlApplicationEngine>();
    engine_->addImportPath(QStringLiteral("qrc:/"));
    engine_->addImageProvider(QStringLiteral("icon"), new IconImageProvider);
}

WindowProgram::~WindowProgram() {
    // The engine goes first: its bindings still read the stores.
    engine_.reset();
    ViewEnvironment::current() = ViewEnvironment{};
}

bool WindowProgram::load() {
    engine_->load(QUrl(QStringLiteral("qrc:/Brinquell/qml/Main.qml")));
    return window() != nullptr;
}

QQuickWindow* WindowProgram::window() const {
    const auto roots = engine_->rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
}

void WindowProgram::activate() {
    if (auto* w = window()) {
        w->show();
        w->raise();
        w->requestActivate();
    }
}

}  // namespace brinquell
