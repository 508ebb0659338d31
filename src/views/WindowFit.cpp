/*
 * Works out how large a window can be on its screen and keeps a shown window inside that area. A
 * change of window or screen leads through watchScreen(), which moves the screen connection and
 * then recomputes the room. Showing the window, or a change of the available area, recomputes the
 * room and also corrects size and position; a mere move to another screen updates the room only.
 */
#include "WindowFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace brinquell {

namespace {

QScreen* screenOf(QWindow* window) {
    QScreen* screen = window ? window->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

// An area of 1920 x 1040 with frame margins of 1 left, 1 right, 30 top and 1 bottom gives 1918 x
// 1009. Without a screen the result is QSizeF's invalid default, not zero.
QSizeF roomOn(QScreen* screen, const QMargins& frame) {
    if (!screen) return {};
    const QRect area = screen->availableGeometry();
    return QSizeF(std::max(0, area.width() - frame.left() - frame.right()),
                  std::max(0, area.height() - frame.top() - frame.bottom()));
}

}  // namespace

WindowFit::WindowFit(QObject* parent) : QObject(parent), room_(roomOn(screenOf(nullptr), {})) {}

void WindowFit::setWindow(QWindow* window) {
    if (window == window_) return;
    if (window_) disconnect(window_, nullptr, this, nullptr);
    window_ = window;
    if (window_) {
        connect(window_, &QWindow::screenChanged, this, &WindowFit::watchScreen);
        // The frame is known once the window is shown: the room is worked out again then.
        connect(window_, &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible) return;
            updateRoom();
            // Waits for the next turn of the event loop, so that the handlers of this signal have
            // finished before the window is resized or moved.
            QTimer::singleShot(0, this, &WindowFit::keepOnScreen);
        });
    }
    watchScreen();
    emit windowChanged();
}

void WindowFit::watchScreen() {
    QScreen* screen = screenOf(window_);
    if (screen != screen_) {
        if (screen_) disconnect(screen_, nullptr, this, nullptr);
        screen_ = screen;
        if (screen_) {
            connect(screen_, &QScreen::availableGeometryChanged, this, [this] {
                updateRoom();
                keepOnScreen();
            });
        }
    }
    // Needed even when the screen is the same, since a new window can have other frame margins.
    updateRoom();
}

void WindowFit::updateRoom() {
    const QSizeF room = roomOn(screen_, window_ ? window_->frameMargins() : QMargins());
    if (room == room_) return;
    room_ = room;
    emit roomChanged();
}

void WindowFit::keepOnScreen() {
    if (!window_ || !window_->isVisible() || !screen_) return;
    // A maximized or full-screen window gets its geometry from that state, so it is left alone.
    if (window_->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const QRect area = screen_->availableGeometry();
    const QMargins frame = window_->frameMargins();
    const QSize most(std::max(1, area.width() - frame.left() - frame.right()),
                     std::max(1, area.height() - frame.top() - frame.bottom()));
    if (window_->width() > most.width() || window_->height() > most.height())
        window_->resize(std::min(window_->width(), most.width()), std::min(window_->height(), most.height()));
    const QRect outer = window_->frameGeometry();
    // QRect::right() is left + width - 1, hence the + 1. With an area from 0 to 1919 and a frame
    // 800 wide, x can be at most 1120, so 1500 becomes 1120. The inner max keeps the upper bound
    // from falling below the lower one, which std::clamp requires, when the frame is wider than
    // the area; the left edge then wins.
    const int x = std::clamp(outer.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int y = std::clamp(outer.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    if (x != outer.x() || y != outer.y()) window_->setFramePosition(QPoint(x, y));
}

}  // namespace brinquell
