#pragma once

#include <QObject>
#include <QPointer>
#include <QSizeF>

class QScreen;
class QWindow;

namespace brinquell {

// The room a window has on its screen (registered in QmlTypes.h as WindowFit; every
// ThemedWindow has one): the screen's available area (without panels and docks) less the
// window's frame, in the window's own units, followed when the window moves to another screen
// or the area changes. A shown window whose frame reaches past that area is made smaller and
// moved back into it.
class WindowFit : public QObject {
    Q_OBJECT
    Q_PROPERTY(QWindow* window READ window WRITE setWindow NOTIFY windowChanged FINAL)
    Q_PROPERTY(QSizeF room READ room NOTIFY roomChanged FINAL)

public:
    explicit WindowFit(QObject* parent = nullptr);

    QWindow* window() const { return window_; }
    void setWindow(QWindow* window);
    QSizeF room() const { return room_; }

signals:
    void windowChanged();
    void roomChanged();

private:
    void watchScreen();
    void updateRoom();
    // Shrinks and moves a shown window into its screen's available area.
    void keepOnScreen();

    QPointer<QWindow> window_;
    QPointer<QScreen> screen_;
    QSizeF room_;
};

}  // namespace brinquell
