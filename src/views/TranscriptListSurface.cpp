#include "TranscriptListSurface.h"

#include <QAbstractItemModel>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace brinquell {

TranscriptListSurface::TranscriptListSurface(QObject* parent) : QObject(parent) {
    connect(&move_, &QVariantAnimation::valueChanged, this, [this](const QVariant& y) {
        if (list_) list_->setProperty("contentY", y);
    });
    // Only a move that reaches its end: stop() does not send it.
    connect(&move_, &QAbstractAnimation::finished, this, [this] {
        if (positioner_) positioner_->animationFinished();
    });
}

TranscriptListSurface::~TranscriptListSurface() {
    if (positioner_) positioner_->setSurface(nullptr);
}

void TranscriptListSurface::setPositioner(TranscriptPositioner* positioner) {
    if (positioner_ == positioner) return;
    if (positioner_) positioner_->setSurface(nullptr);
    positioner_ = positioner;
    if (positioner) positioner->setSurface(this);
    emit positionerChanged();
    requestFrame();
}

void TranscriptListSurface::setList(QQuickItem* list) {
    if (list_ == list) return;
    if (list_) disconnect(list_, nullptr, this, nullptr);
    list_ = list;
    if (list) {
        connect(list, &QQuickItem::windowChanged, this, &TranscriptListSurface::followWindow);
        connect(list, SIGNAL(countChanged()), this, SLOT(listChangedShape()));
        connect(list, SIGNAL(contentHeightChanged()), this, SLOT(listChangedShape()));
        // The reader takes over: nothing is held in place any more.
        connect(list, SIGNAL(movementStarted()), this, SLOT(readerMoved()));
        connect(list, SIGNAL(contentYChanged()), this, SLOT(geometryMoved()));
        connect(list, SIGNAL(contentHeightChanged()), this, SLOT(geometryMoved()));
        connect(list, &QQuickItem::heightChanged, this, &TranscriptListSurface::geometryMoved);
        followWindow(list->window());
    } else {
        followWindow(nullptr);
    }
    emit listChanged();
}

void TranscriptListSurface::followWindow(QQuickWindow* window) {
    if (window_ == window) return;
    disconnect(frameConnection_);
    window_ = window;
    // afterAnimating comes on the main thread once the frame's items are polished: the list has
    // made and placed its rows by then.
    if (window)
        frameConnection_ = connect(window, &QQuickWindow::afterAnimating, this, [this] {
            if (positioner_) positioner_->frameLaidOut();
        });
    requestFrame();
}

void TranscriptListSurface::listChangedShape() {
    if (positioner_ && positioner_->state() == TranscriptPositioner::State::Opening) requestFrame();
}

void TranscriptListSurface::readerMoved() {
    if (positioner_) positioner_->readerMoved();
}

void TranscriptListSurface::geometryMoved() {
    if (positioner_) positioner_->geometryChanged();
}

void TranscriptListSurface::keyScrolled(int key) {
    if (!positioner_ || !list_) return;
    positioner_->readerMoved();
    if (key == Qt::Key_End) positioner_->toBottom();
    else if (key == Qt::Key_Home) QMetaObject::invokeMethod(list_, "positionViewAtBeginning");
}

double TranscriptListSurface::number(const char* property) const {
    return list_ ? list_->property(property).toDouble() : 0.0;
}

QQuickItem* TranscriptListSurface::itemAt(int index) const {
    if (!list_ || index < 0) return nullptr;
    QQuickItem* item = nullptr;
    QMetaObject::invokeMethod(list_, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
    return item;
}

bool TranscriptListSurface::rowsMade() const {
    if (!list_) return false;
    const auto* model = qobject_cast<const QAbstractItemModel*>(list_->property("model").value<QObject*>());
    // The transcript's model has rows once a conversation is read: at least its end.
    return model && model->rowCount() > 0 && list_->property("count").toInt() == model->rowCount();
}

void TranscriptListSurface::setContentY(double y) {
    if (list_) list_->setProperty("contentY", y);
}

double TranscriptListSurface::bottom() const {
    if (!list_) return 0;
    return std::max(top(), number("originY") + number("contentHeight") + number("bottomMargin") - list_->height());
}

std::optional<ScrollSurface::Span> TranscriptListSurface::row(int index) const {
    QQuickItem* item = itemAt(index);
    if (!item) return std::nullopt;
    return Span{item->y(), item->property("rowHeight").toDouble()};
}

std::optional<ScrollSurface::Span> TranscriptListSurface::matchLine(int index) const {
    QQuickItem* item = itemAt(index);
    if (!item) return std::nullopt;
    const int offset = item->property("matchOffset").toInt();
    auto* text = item->property("matchText").value<QQuickItem*>();
    if (offset < 0 || !text || text->property("length").toInt() <= 0) return std::nullopt;
    QRectF line;
    QMetaObject::invokeMethod(text, "positionToRectangle", Q_RETURN_ARG(QRectF, line),
                              Q_ARG(int, std::min(offset, text->property("length").toInt())));
    if (line.height() <= 0) return std::nullopt;
    const QPointF top = text->mapToItem(item, line.topLeft());
    return Span{item->y() + top.y(), line.height()};
}

void TranscriptListSurface::placeCentred(int index) {
    // ListView.Center
    if (list_) QMetaObject::invokeMethod(list_, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 1));
}

void TranscriptListSurface::placeAtEnd() {
    if (list_) QMetaObject::invokeMethod(list_, "positionViewAtEnd");
}

bool TranscriptListSurface::bottomAnchorVisible() const {
    if (!list_) return false;
    QQuickItem* end = itemAt(list_->property("count").toInt() - 1);
    if (!end || !end->property("anchorHeight").isValid()) return false;
    const double anchorTop = end->y() + end->property("anchorY").toDouble();
    const double anchorBottom = anchorTop + end->property("anchorHeight").toDouble();
    const double y = contentY();
    return end->isVisible() && anchorTop < y + list_->height() && anchorBottom > y;
}

void TranscriptListSurface::animate(double y, int ms, Curve curve) {
    move_.stop();
    move_.setDuration(ms);
    move_.setEasingCurve(curve == Curve::InOut ? QEasingCurve::InOutQuad : QEasingCurve::OutQuad);
    move_.setStartValue(contentY());
    move_.setEndValue(y);
    move_.start();
}

void TranscriptListSurface::retarget(double y) {
    if (move_.state() == QAbstractAnimation::Running && std::abs(move_.endValue().toDouble() - y) >= 0.5)
        move_.setEndValue(y);
}

void TranscriptListSurface::stopAnimation() { move_.stop(); }

bool TranscriptListSurface::animating() const { return move_.state() == QAbstractAnimation::Running; }

void TranscriptListSurface::requestFrame() {
    if (window_) window_->update();
}

}  // namespace brinquell
