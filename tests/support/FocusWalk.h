#pragma once

// The keyboard's way through a window for the view tests: Tab pressed until the focus comes
// round, each focused control checked to be in view.

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <functional>

namespace brinquell::test {

// A control as a failure message names it.
inline QString describe(QQuickItem* item) {
    QString name = item->objectName();
    if (name.isEmpty()) name = item->property("text").toString();
    if (name.isEmpty()) name = item->property("label").toString();
    return QStringLiteral("%1 \"%2\"").arg(QLatin1String(item->metaObject()->className()), name);
}

// Why `item` is not in view, or nothing: it must show whole inside the window and every pane
// that clips it, or, where it is larger than that room, fill the room along that axis.
inline QString outOfView(QQuickWindow* window, QQuickItem* item) {
    const QRectF place = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    QRectF room(0, 0, window->width(), window->height());
    for (QQuickItem* pane = item->parentItem(); pane; pane = pane->parentItem())
        if (pane->clip()) room &= pane->mapRectToScene(QRectF(0, 0, pane->width(), pane->height()));
    const QRectF shown = place & room;
    const bool wholeWidth = shown.width() >= std::min(place.width(), room.width()) - 1;
    const bool wholeHeight = shown.height() >= std::min(place.height(), room.height()) - 1;
    if (wholeWidth && wholeHeight) return {};
    return QStringLiteral("%1 at %2,%3 %4x%5 shows %6x%7 in a room of %8,%9 %10x%11")
        .arg(describe(item))
        .arg(place.x())
        .arg(place.y())
        .arg(place.width())
        .arg(place.height())
        .arg(shown.width())
        .arg(shown.height())
        .arg(room.x())
        .arg(room.y())
        .arg(room.width())
        .arg(room.height());
}

// Presses Tab in `window` until the focus is back on the first control it reached (at most
// `limit` times); every control on the way is added to `visited`, and each one that was not in
// view when it got the focus to the returned faults.
inline QStringList tabThrough(QQuickWindow* window, QList<QQuickItem*>* visited, int limit = 200) {
    QStringList faults;
    QQuickItem* first = nullptr;
    for (int i = 0; i < limit; ++i) {
        QTest::keyClick(window, Qt::Key_Tab);
        QQuickItem* now = window->activeFocusItem();
        if (!now || now == first) break;
        if (!first) first = now;
        visited->append(now);
        const QString fault = outOfView(window, now);
        if (!fault.isEmpty()) faults << fault;
    }
    return faults;
}

// Whether the focus was on `stop` or inside it (a list hands the focus to its current row).
inline bool reached(QQuickItem* stop, const QList<QQuickItem*>& visited) {
    return std::any_of(visited.begin(), visited.end(),
                       [stop](QQuickItem* item) { return item == stop || stop->isAncestorOf(item); });
}

// The shown, enabled controls below `root` that Tab stops at.
inline QList<QQuickItem*> tabStops(QQuickItem* root) {
    QList<QQuickItem*> stops;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item->isVisible() || !item->isEnabled()) return;
        if (item->activeFocusOnTab() && item->width() > 0 && item->height() > 0) stops << item;
        for (QQuickItem* child : item->childItems()) walk(child);
    };
    walk(root);
    return stops;
}

}  // namespace brinquell::test
