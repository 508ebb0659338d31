#include "ViewportProximity.h"

namespace brinquell {

namespace {

void disconnectAll(std::vector<QMetaObject::Connection>& connections) {
    for (const auto& c : connections) QObject::disconnect(c);
    connections.clear();
}

}  // namespace

void ViewportProximity::setItem(QQuickItem* item) {
    if (item == item_) return;
    disconnectAll(itemConnections_);
    disconnect(frameConnection_);
    item_ = item;
    if (item) {
        itemConnections_.push_back(connect(item, &QQuickItem::visibleChanged, this, &ViewportProximity::place));
        itemConnections_.push_back(connect(item, &QQuickItem::windowChanged, this, &ViewportProximity::followWindow));
        followWindow(item->window());
    }
    emit itemChanged();
    update();
}

void ViewportProximity::setViewport(QQuickItem* viewport) {
    if (viewport == viewport_) return;
    viewport_ = viewport;
    emit viewportChanged();
    update();
}

void ViewportProximity::setContent(QQuickItem* content) {
    if (content == content_) return;
    if (content_ && !content_->parentItem() && home_) content_->setParentItem(home_);
    content_ = content;
    home_ = content ? content->parentItem() : nullptr;
    emit contentChanged();
    place();
}

void ViewportProximity::place() {
    if (!content_) return;
    QQuickItem* parent = content_->parentItem();
    if (parent) home_ = parent;
    if (!home_) return;
    const bool shown = near_ && (!item_ || item_->isVisible());
    if (shown && !parent) {
        content_->setParentItem(home_);
    } else if (!shown && parent) {
        const QQuickWindow* window = content_->window();
        QQuickItem* focus = window ? window->activeFocusItem() : nullptr;
        if (focus && (focus == content_ || content_->isAncestorOf(focus))) return;
        content_->setParentItem(nullptr);
    }
}

void ViewportProximity::followWindow(QQuickWindow* window) {
    disconnect(frameConnection_);
    // Once a frame, after the list has laid out its rows and before the frame is drawn: a list
    // moves many times within one frame (its layout, its scroll bar, its bounds), and a long
    // row has a thousand blocks.
    if (window) frameConnection_ = connect(window, &QQuickWindow::afterAnimating, this, &ViewportProximity::update);
}

void ViewportProximity::update() {
    bool next = true;
    if (item_ && viewport_) {
        const qreal top = item_->mapToItem(viewport_, QPointF(0, 0)).y();
        const qreal list = viewport_->height();
        next = top + item_->height() > -list && top < 2 * list;
    }
    near_ = next;
    // Every frame, also when nearness stays: far content that held the focus leaves once it
    // lets go of it.
    place();
}

}  // namespace brinquell
