#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>

class QQuickItem;
class QQuickWindow;

namespace brinquell {

// The keyboard focus of one window, where the user can see it and where it was (registered in
// QmlTypes.h as FocusKeeper; every ThemedWindow has one):
//
// - A control that gets the focus from the keyboard is scrolled into view, with a little room
//   around it for its focus ring, in every scrolling pane it stands in, the inner ones first. A
//   control the pointer focused is where the user looks already and moves nothing.
// - A control that is disabled while it has the focus keeps its place in the Tab chain: Qt Quick
//   hands the focus to the surrounding scope then, so Tab would start over at the top. Tab and
//   Shift+Tab go on from the disabled control, and once it is enabled again with the focus
//   still waiting, Qt Quick gives the focus back to it. (A button that works after its press
//   does not disable itself at all: it is `busy`, ButtonBase.)
class FocusKeeper : public QObject {
    Q_OBJECT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged FINAL)

public:
    explicit FocusKeeper(QObject* parent = nullptr);

    QQuickWindow* window() const { return window_; }
    void setWindow(QQuickWindow* window);

    // Scrolls every pane that `item` stands in so that `item` (with `room` around it) is in
    // view; a pane too small for it shows its top. Returns whether anything moved.
    static bool bringIntoView(QQuickItem* item, qreal room);

signals:
    void windowChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusChanged();

    QPointer<QQuickWindow> window_;
    QPointer<QQuickItem> focused_;
    // A control that lost the focus by being disabled, while the focus waits in its scope.
    QPointer<QQuickItem> waiting_;
    QPointer<QQuickItem> waitingIn_;
    bool pointerInput_ = false;
};

}  // namespace brinquell
