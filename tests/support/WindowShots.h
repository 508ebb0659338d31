#pragma once

// Screenshots of the real window for the view tests: the window grabbed light and dark into
// screenshots/ in the build folder, and the pixel probes their checks use.

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QLocale>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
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
#include "texts/Mnemonics.h"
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

// The item named `name` below `in` in the visual tree (a repeater's items are not in the object
// tree), or none.
inline QQuickItem* itemBelow(QQuickItem* in, const QString& name) {
    for (QQuickItem* child : in->childItems()) {
        if (child->objectName() == name) return child;
        if (QQuickItem* found = itemBelow(child, name)) return found;
    }
    return nullptr;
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

// The contrast ratio of two opaque colours as WCAG counts it (1:1 to 21:1).
inline double contrastRatio(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The edge of `item` on `side` in a grab, `along` that side (0 its start, 1 its end): the
// item's outermost pixel row against the one just outside it, where a part of a control meets
// its ground. They stand `least`:1 apart, or the message names `what` and both colours.
inline QString edgeFault(const QImage& image, QQuickItem* item, Qt::Edge side, const QString& what, qreal along = 0.5,
                         double least = 3) {
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const qreal x = r.left() + along * r.width(), y = r.top() + along * r.height();
    QPointF inside, outside;
    switch (side) {
        case Qt::TopEdge: inside = {x, r.top() + 0.5}, outside = {x, r.top() - 0.5}; break;
        case Qt::BottomEdge: inside = {x, r.bottom() - 0.5}, outside = {x, r.bottom() + 0.5}; break;
        case Qt::LeftEdge: inside = {r.left() + 0.5, y}, outside = {r.left() - 0.5, y}; break;
        case Qt::RightEdge: inside = {r.right() - 0.5, y}, outside = {r.right() + 0.5, y}; break;
    }
    const QColor part = pixelAt(image, inside), ground = pixelAt(image, outside);
    const double ratio = contrastRatio(part, ground);
    if (ratio >= least) return {};
    return QStringLiteral("%1: %2 on %3, %4:1").arg(what, part.name(), ground.name()).arg(ratio, 0, 'f', 2);
}

// A focus ring around the control `item` in a grab, on the item's left side at its middle:
// the ring against the gap that parts it from the control, and against the ground outside.
// Both stand 3:1 or the message says where not.
inline QString focusRingFault(const QImage& image, QQuickItem* item) {
    const QPointF left = item->mapToScene(QPointF(0, item->height() / 2));
    const qreal gap = Theme::kFocusGap, width = Theme::kFocusWidth;
    const QColor inside = pixelAt(image, left - QPointF(gap / 2, 0));
    const QColor ring = pixelAt(image, left - QPointF(gap + width / 2, 0));
    const QColor outside = pixelAt(image, left - QPointF(gap + width + 2, 0));
    const double toInside = contrastRatio(ring, inside), toOutside = contrastRatio(ring, outside);
    if (toInside >= 3 && toOutside >= 3) return {};
    return QStringLiteral("%1: ring %2 against %3 inside (%4:1) and %5 outside (%6:1)")
        .arg(item->objectName(), ring.name())
        .arg(inside.name())
        .arg(toInside, 0, 'f', 2)
        .arg(outside.name())
        .arg(toOutside, 0, 'f', 2);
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

// The titles of the window's menu bar, or the entries of one of its menus, as items.
inline QList<QQuickItem*> menuEntries(QObject* container) {
    QList<QQuickItem*> entries;
    for (int i = 0; container && i < container->property("count").toInt(); ++i) {
        QQuickItem* entry = nullptr;
        QMetaObject::invokeMethod(container, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, i));
        if (entry) entries << entry;
    }
    return entries;
}

// What is wrong with the access keys of the window's menu bar: a title or entry without one,
// and a key that two titles of the bar or two entries of one menu share.
inline QStringList mnemonicProblems(QQuickWindow* window) {
    QStringList problems;
    auto check = [&](const QList<QQuickItem*>& items, const QString& where) {
        QHash<QChar, QString> taken;
        for (QQuickItem* item : items) {
            const QVariant text = item->property("text");
            if (!text.isValid()) continue;  // a divider
            const QChar key = Mnemonics::key(text.toString());
            if (key.isNull()) problems << where + QStringLiteral(": no key in \"%1\"").arg(text.toString());
            else if (taken.contains(key))
                problems << where +
                                QStringLiteral(": %1 in \"%2\" and \"%3\"").arg(key).arg(taken[key], text.toString());
            else taken.insert(key, text.toString());
        }
    };
    auto* bar = window->property("menuBar").value<QQuickItem*>();
    const QList<QQuickItem*> titles = menuEntries(bar);
    if (titles.isEmpty()) problems << QStringLiteral("no menu bar");
    check(titles, QStringLiteral("menu bar"));
    for (QQuickItem* title : titles) {
        auto* menu = title->property("menu").value<QObject*>();
        check(menuEntries(menu), Mnemonics::plain(title->property("text").toString()));
    }
    return problems;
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
