#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace brinquell {

// Whether an item lies near the visible part of the scrolling list it is shown in: within one
// height of the list above or below it (registered in QmlTypes.h as ViewportProximity). Far from
// it, a block of a long row keeps its size but draws nothing, so that a row of a megabyte costs a
// frame no more than the part of it in view. Without a list, always near. Looked at again when the
// list scrolls or changes size, when the item moves or changes size, and on every frame (a row
// can move with the list's layout).
class ViewportProximity : public QObject {
    Q_OBJECT
    Q_PROPERTY(QQuickItem* item READ item WRITE setItem NOTIFY itemChanged FINAL)
    // A Flickable (the transcript's ListView).
    Q_PROPERTY(QQuickItem* viewport READ viewport WRITE setViewport NOTIFY viewportChanged FINAL)
    Q_PROPERTY(bool near READ near NOTIFY nearChanged FINAL)

public:
    explicit ViewportProximity(QObject* parent = nullptr) : QObject(parent) {}

    QQuickItem* item() const { return item_; }
    void setItem(QQuickItem* item);
    QQuickItem* viewport() const { return viewport_; }
    void setViewport(QQuickItem* viewport);
    bool near() const { return near_; }

    // Whether a span of the content (top and height in the list's own coordinates) lies within
    // one list height of a list `listHeight` high.
    static bool isNear(qreal top, qreal height, qreal listHeight) {
        return top + height > -listHeight && top < 2 * listHeight;
    }

signals:
    void itemChanged();
    void viewportChanged();
    void nearChanged();

private slots:
    void update();
    void followWindow(QQuickWindow* window);

private:
    QPointer<QQuickItem> item_;
    QPointer<QQuickItem> viewport_;
    std::vector<QMetaObject::Connection> itemConnections_;
    std::vector<QMetaObject::Connection> viewportConnections_;
    QMetaObject::Connection frameConnection_;
    bool near_ = true;
};

}  // namespace brinquell
