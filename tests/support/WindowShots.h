#pragma once

// Screenshots of the real window for the view tests: the window grabbed light and dark into
// screenshots/ in the build folder, and the pixel probes their checks use.

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLocale>
#include <QQuickWindow>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "QmlWarnings.h"
#include "TestSupport.h"
#include "WindowFixture.h"
#include "WindowProgram.h"
#include "platform/SettingsFile.h"
#include "platform/SettingsKeys.h"
#include "stores/AppState.h"
#include "stores/LibraryStore.h"
#include "theme/BrandFonts.h"
#include "theme/Palette.h"
#include "theme/DateFormat.h"
#include "theme/Theme.h"

namespace brinquell::test {

// An item of the window by object name: in the object tree, else in the visual tree, where the
// items that loaders and repeaters make are.
template <typename T = QQuickItem>
T* namedItem(QQuickWindow* window, const char* name) {
    if (T* found = window->findChild<T*>(QLatin1String(name))) return found;
    std::function<QQuickItem*(QQuickItem*)> walk = [&](QQuickItem* item) -> QQuickItem* {
        if (item->objectName() == QLatin1String(name) && qobject_cast<T*>(item)) return item;
        if (T* child = item->findChild<T*>(QLatin1String(name), Qt::FindDirectChildrenOnly))
            if (auto* asItem = qobject_cast<QQuickItem*>(child)) return asItem;
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = walk(child)) return found;
        return nullptr;
    };
    return qobject_cast<T*>(walk(window->contentItem()));
}

// The fixed surroundings of a window test: the screenshot folder, an isolated home under
// `base` holding the fixture, the German locale, the brand fonts and the short dates. The
// what's-new sheet counts as seen, so that it does not cover the screens. Any QML warning
// from here on fails the test.
inline WindowFixture prepareWindowTest(const std::filesystem::path& base) {
    failOnQmlWarnings();
    QDir().mkpath(QStringLiteral(BRINQUELL_SCREENSHOT_DIR));
    isolateEnvironment(base);
    WindowFixture fixture = WindowFixture::write(base);
    SettingsFile::standard().setBool(settings::whatsNew20Shown, true);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    BrandFonts::registerFonts();
    DateFormat::installAsCoreFormatter();
    return fixture;
}

inline QColor paletteColor(const char* name, ColorScheme scheme) {
    return *Palette::color(QLatin1String(name), scheme);
}

// The pixel at a logical position (the grab may be at a higher density).
inline QColor pixelAt(const QImage& image, QPointF at) {
    const qreal dpr = image.devicePixelRatio();
    return image.pixelColor(int(at.x() * dpr), int(at.y() * dpr));
}

inline bool nearColor(const QColor& a, const QColor& b, int tolerance = 3) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// `top` drawn over the opaque `below`, as the window draws a translucent colour.
inline QColor over(const QColor& top, const QColor& below) {
    const qreal a = top.alphaF();
    auto mix = [a](int t, int b) { return int(std::lround(t * a + b * (1 - a))); };
    return QColor(mix(top.red(), below.red()), mix(top.green(), below.green()), mix(top.blue(), below.blue()));
}

// The text of the tooltip the window shows, or nothing. A tooltip is a popup: its item sits in
// the window's overlay, not under the item it belongs to.
inline QString shownToolTip(QQuickWindow* window) {
    std::function<QString(QQuickItem*, bool)> walk = [&](QQuickItem* item, bool inToolTip) -> QString {
        if (!item->isVisible()) return {};
        inToolTip = inToolTip || QByteArray(item->metaObject()->className()).contains("ToolTip") ||
                    (item->inherits("QQuickPopupItem") && item->parent() && item->parent()->inherits("QQuickToolTip"));
        if (inToolTip && item->inherits("QQuickText")) return item->property("text").toString();
        for (QQuickItem* child : item->childItems())
            if (QString text = walk(child, inToolTip); !text.isEmpty()) return text;
        return {};
    };
    return walk(window->contentItem()->parentItem() ? window->contentItem()->parentItem() : window->contentItem(), false);
}

// Saves the program's window in both schemes as <name>-light.png and <name>-dark.png and hands
// each image to `check`; the light scheme is back afterwards.
template <typename Check>
void shootWindow(WindowProgram& program, const QString& name, Check check) {
    for (auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        program.theme().setScheme(scheme);
        QCoreApplication::processEvents();
        program.window()->requestUpdate();
        const QImage image = program.window()->grabWindow();
        QVERIFY(!image.isNull());
        const QString suffix = scheme == ColorScheme::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        QVERIFY(image.save(QStringLiteral(BRINQUELL_SCREENSHOT_DIR "/") + name + suffix + QStringLiteral(".png")));
        check(image, scheme);
    }
    program.theme().setScheme(ColorScheme::light);
}

// Loads the program's window over the fixture at the size of the screenshots, once the library
// has read the fixture, with the dialogs kept from showing and the collection pane open.
inline void openCollectionWindow(WindowProgram& program, const WindowFixture& fixture, int timeout) {
    QVERIFY(program.load());
    QQuickWindow* window = program.window();
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(program.library().conversations().count(fixture.chatId), timeout);
    QTRY_VERIFY_WITH_TIMEOUT(!program.library().isLoading(), timeout);
    QObject* dialogs = window->findChild<QObject*>(QStringLiteral("dialogHost"));
    if (!dialogs) dialogs = window->contentItem()->findChild<QObject*>(QStringLiteral("dialogHost"));
    QVERIFY(dialogs);
    dialogs->setProperty("showsDialogs", false);
    window->resize(1320, 860);
    QTRY_COMPARE(window->height(), 860);
    program.appState().setShowCollection(true);
}

}  // namespace brinquell::test
