#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace brinquell {

// Whether an item lies near the visible part of the scrolling list it is shown in: within one
// height of the list above or below it (registered in QmlTypes.h as ViewportProximity). Without a
// list, always near. Looked at once a frame, before it is drawn, and when the item, the list or
// the content is set; the content follows the item's being shown or hidden at once.
//
// Far from the list, or hidden, the item's `content` leaves the scene: its parent item is taken
// away and given back once it is near again. It keeps its size, its text and its state, but the
// window has none of its nodes to walk over or draw, so that a row of a megabyte costs a frame no
// more than the part of it in view. (A hidden item keeps its nodes, and a renderer without a GPU
// walks every one of them on each frame.) The content's own size must therefore follow from
// bindings, not from a positioner (Column, Row), which lays out only inside a window. It comes
// back as its parent's last child. Content holding the keyboard focus (a selection being made)
// stays.
class ViewportProximity : public QObject {
    Q_OBJECT
    Q_PROPERTY(QQuickItem* item READ item WRITE setItem NOTIFY itemChanged FINAL)
    // A Flickable (the transcript's ListView).
    Q_PROPERTY(QQuickItem* viewport READ viewport WRITE setViewport NOTIFY viewportChanged FINAL)
    Q_PROPERTY(QQuickItem* content READ content WRITE setContent NOTIFY contentChanged FINAL)

public:
    explicit ViewportProximity(QObject* parent = nullptr) : QObject(parent) {}

    QQuickItem* item() const { return item_; }
    void setItem(QQuickItem* item);
    QQuickItem* viewport() const { return viewport_; }
    void setViewport(QQuickItem* viewport);
    QQuickItem* content() const { return content_; }
    void setContent(QQuickItem* content);

signals:
    void itemChanged();
    void viewportChanged();
    void contentChanged();

private slots:
    void update();
    void followWindow(QQuickWindow* window);

private:
    // Takes the content out of the scene, or gives it back, as near and shown say.
    void place();

private:
    QPointer<QQuickItem> item_;
    QPointer<QQuickItem> viewport_;
    QPointer<QQuickItem> content_;
    QPointer<QQuickItem> home_;  // the content's parent item while it is out of the scene
    std::vector<QMetaObject::Connection> itemConnections_;
    QMetaObject::Connection frameConnection_;
    bool near_ = true;  // within one list height of what the list shows
};

}  // namespace brinquell
