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
        itemConnections_.push_back(connect(item, &QQuickItem::yChanged, this, &ViewportProximity::update));
        itemConnections_.push_back(connect(item, &QQuickItem::heightChanged, this, &ViewportProximity::update));
        itemConnections_.push_back(connect(item, &QQuickItem::windowChanged, this, &ViewportProximity::followWindow));
        followWindow(item->window());
    }
    emit itemChanged();
    update();
}

void ViewportProximity::setViewport(QQuickItem* viewport) {
    if (viewport == viewport_) return;
    disconnectAll(viewportConnections_);
    viewport_ = viewport;
    if (viewport) {
        // The Flickable's own signals, by name: its class is not public.
        for (const char* signal : {SIGNAL(contentYChanged()), SIGNAL(originYChanged()), SIGNAL(contentHeightChanged())})
            viewportConnections_.push_back(connect(viewport, signal, this, SLOT(update())));
        viewportConnections_.push_back(connect(viewport, &QQuickItem::heightChanged, this, &ViewportProximity::update));
    }
    emit viewportChanged();
    update();
}

void ViewportProximity::followWindow(QQuickWindow* window) {
    disconnect(frameConnection_);
    // Every frame too: a row can move with the list's layout without any of the above.
    if (window) frameConnection_ = connect(window, &QQuickWindow::afterAnimating, this, &ViewportProximity::update);
}

void ViewportProximity::update() {
    bool next = true;
    if (item_ && viewport_) {
        const qreal top = item_->mapToItem(viewport_, QPointF(0, 0)).y();
        next = isNear(top, item_->height(), viewport_->height());
    }
    if (next == near_) return;
    near_ = next;
    emit nearChanged();
}

}  // namespace brinquell
