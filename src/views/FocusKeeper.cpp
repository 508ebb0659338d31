#include "FocusKeeper.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace brinquell {

namespace {

// Room around a control brought into view: its focus ring stands a little outside it.
constexpr qreal kRoom = 8;

// The scroll position along one axis of `pane` that shows [start, end) (in the pane's own
// coordinates) with the pane `view` long, or the position it has when that part is in view or
// too long for it and partly shown.
qreal scrolledTo(qreal position, qreal start, qreal end, qreal view) {
    const bool tooLong = end - start > view;
    if (tooLong && end > 0 && start < view) return position;
    if (start < 0 || tooLong) return position + start;
    if (end > view) return position + end - view;
    return position;
}

bool scrollAxis(QQuickItem* pane, const char* position, const char* origin, const char* contentSize,
                const char* leading, const char* trailing, qreal view, qreal start, qreal end) {
    const qreal now = pane->property(position).toReal();
    const qreal lowest = pane->property(origin).toReal() - pane->property(leading).toReal();
    const qreal highest = std::max(lowest, pane->property(origin).toReal() + pane->property(contentSize).toReal() +
                                               pane->property(trailing).toReal() - view);
    const qreal wanted = std::clamp(scrolledTo(now, start, end, view), lowest, highest);
    if (std::abs(wanted - now) < 0.5) return false;
    pane->setProperty(position, wanted);
    return true;
}

}  // namespace

FocusKeeper::FocusKeeper(QObject* parent) : QObject(parent) {}

void FocusKeeper::setWindow(QQuickWindow* window) {
    if (window == window_) return;
    if (window_) {
        window_->removeEventFilter(this);
        disconnect(window_, nullptr, this, nullptr);
    }
    window_ = window;
    if (window_) {
        window_->installEventFilter(this);
        connect(window_, &QQuickWindow::activeFocusItemChanged, this, &FocusKeeper::focusChanged);
    }
    emit windowChanged();
}

bool FocusKeeper::bringIntoView(QQuickItem* item, qreal room) {
    bool moved = false;
    for (QQuickItem* pane = item ? item->parentItem() : nullptr; pane; pane = pane->parentItem()) {
        if (!pane->inherits("QQuickFlickable")) continue;
        // Only what the pane scrolls: its scroll bars and overlays stand still.
        auto* content = pane->property("contentItem").value<QQuickItem*>();
        if (!content || !content->isAncestorOf(item)) continue;
        // A list keeps its current row in view itself, by the rows' measured heights.
        if (pane->inherits("QQuickItemView")) {
            auto* current = pane->property("currentItem").value<QQuickItem*>();
            if (current && (current == item || current->isAncestorOf(item))) continue;
        }
        const QRectF shown =
            item->mapRectToItem(pane, QRectF(0, 0, item->width(), item->height())).adjusted(-room, -room, room, room);
        moved |= scrollAxis(pane, "contentY", "originY", "contentHeight", "topMargin", "bottomMargin", pane->height(),
                            shown.top(), shown.bottom());
        moved |= scrollAxis(pane, "contentX", "originX", "contentWidth", "leftMargin", "rightMargin", pane->width(),
                            shown.left(), shown.right());
    }
    return moved;
}

void FocusKeeper::focusChanged() {
    QQuickItem* now = window_ ? window_->activeFocusItem() : nullptr;
    QQuickItem* before = focused_;
    focused_ = now;
    // The control went out of reach by being disabled: the focus fell back to its scope.
    if (before && now && before != now && !before->isEnabled() && before->isVisible() && now->isAncestorOf(before)) {
        waiting_ = before;
        waitingIn_ = now;
        return;
    }
    waiting_ = nullptr;
    waitingIn_ = nullptr;
    if (now && !pointerInput_) bringIntoView(now, kRoom);
}

bool FocusKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin: pointerInput_ = true; break;
        case QEvent::KeyPress: {
            pointerInput_ = false;
            auto* key = static_cast<QKeyEvent*>(event);
            const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
            const auto modifiers = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
            if (!tab || modifiers != Qt::NoModifier || !waiting_ || window_->activeFocusItem() != waitingIn_) break;
            const bool forward = key->key() == Qt::Key_Tab && !key->modifiers().testFlag(Qt::ShiftModifier);
            QQuickItem* next = waiting_->nextItemInFocusChain(forward);
            if (!next || next == waiting_) break;
            next->forceActiveFocus(Qt::TabFocusReason);
            return true;
        }
        default: break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace brinquell
