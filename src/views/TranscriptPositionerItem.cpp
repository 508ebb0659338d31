/*
 * Acts as positioner and scroll surface in one: it hands itself to its TranscriptPositioner base,
 * which then moves the list through the private ScrollSurface overrides. The list's window reports
 * each laid-out frame straight to the base. List members are reached by name at each call, so an
 * absent property reads as 0. Rows count as made only after setLoaded(true), whatever the list
 * holds.
 */
#include "TranscriptPositionerItem.h"

#include <QAbstractItemModel>
#include <QQuickWindow>

#include <algorithm>

namespace brinquell {

TranscriptPositionerItem::TranscriptPositionerItem(QObject* parent) : TranscriptPositioner(parent) {
    // ScrollSurface is a private base, so code outside cannot make this conversion; the surface is
    // set here.
    setSurface(this);
    connect(&move_, &QVariantAnimation::valueChanged, this, [this](const QVariant& y) {
        if (list_) list_->setProperty("contentY", y);
    });
    // Only a move that reaches its end: stop() does not send it.
    connect(&move_, &QAbstractAnimation::finished, this, [this] { animationFinished(); });
}

void TranscriptPositionerItem::setList(QQuickItem* list) {
    if (list_ == list) return;
    if (list_) {
        disconnect(list_, nullptr, this, nullptr);
    }
    list_ = list;
    if (list) {
        connect(list, &QQuickItem::windowChanged, this, &TranscriptPositionerItem::followWindow);
        // QQuickItem does not declare countChanged or contentHeightChanged, so they are connected
        // by their text and resolved at run time.
        connect(list, SIGNAL(countChanged()), this, SLOT(listChangedShape()));
        connect(list, SIGNAL(contentHeightChanged()), this, SLOT(listChangedShape()));
        followWindow(list->window());
    } else {
        followWindow(nullptr);
    }
    emit listChanged();
}

void TranscriptPositionerItem::setLoaded(bool loaded) {
    if (loaded_ == loaded) return;
    loaded_ = loaded;
    emit loadedChanged();
    // The flag changes the answer of rowsMade without touching the list, which would therefore not
    // cause a frame itself.
    requestFrame();
}

void TranscriptPositionerItem::followWindow(QQuickWindow* window) {
    if (window_ == window) return;
    disconnect(frameConnection_);
    window_ = window;
    // afterAnimating comes on the main thread once the frame's items are polished: the list has
    // made and placed its rows by then.
    if (window)
        frameConnection_ = connect(window, &QQuickWindow::afterAnimating, this, &TranscriptPositioner::frameLaidOut);
    requestFrame();
}

void TranscriptPositionerItem::listChangedShape() {
    // Once opening is over, a change of shape asks for no frame here.
    if (state() == State::Opening) requestFrame();
}

double TranscriptPositionerItem::number(const char* property) const {
    return list_ ? list_->property(property).toDouble() : 0.0;
}

bool TranscriptPositionerItem::rowsMade() const {
    if (!list_ || !loaded_) return false;
    const auto* model = qobject_cast<const QAbstractItemModel*>(list_->property("model").value<QObject*>());
    // An empty model passes, as 0 equals 0; loaded_ is what tells an empty conversation from one
    // not yet read.
    return model && list_->property("count").toInt() == model->rowCount();
}

void TranscriptPositionerItem::setContentY(double y) {
    if (list_) list_->setProperty("contentY", y);
}

double TranscriptPositionerItem::bottom() const {
    if (!list_) return 0;
    // An origin of -200, content of 2000 and a view of 600 give 1200; content shorter than the
    // view gives top().
    return std::max(top(), top() + number("contentHeight") - list_->height());
}

std::optional<ScrollSurface::Span> TranscriptPositionerItem::row(int index) const {
    if (!list_ || index < 0) return std::nullopt;
    QQuickItem* item = nullptr;
    QMetaObject::invokeMethod(list_, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, index));
    // The list has delegates only for rows in or near the view; for the others there is no place
    // to report.
    if (!item) return std::nullopt;
    return Span{item->y(), item->property("rowHeight").toDouble()};
}

void TranscriptPositionerItem::placeCentred(int index) {
    // ListView.Center
    if (list_) QMetaObject::invokeMethod(list_, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, 1));
}

void TranscriptPositionerItem::placeAtEnd() {
    if (list_) QMetaObject::invokeMethod(list_, "positionViewAtEnd");
}

bool TranscriptPositionerItem::bottomAnchorVisible() const {
    if (!list_) return false;
    auto* footer = list_->property("footerItem").value<QQuickItem*>();
    if (!footer) return false;
    // anchorY is measured inside the footer, so the footer's own y brings it to the scale of
    // contentY. The anchor must overlap the view, not just touch its edge.
    const double anchorTop = footer->y() + footer->property("anchorY").toDouble();
    const double anchorBottom = anchorTop + footer->property("anchorHeight").toDouble();
    const double y = contentY();
    return anchorTop < y + list_->height() && anchorBottom > y;
}

void TranscriptPositionerItem::animate(double y, int ms, Curve curve) {
    // A running animation ignores start(), so it is stopped first; the new move begins at the
    // present contentY.
    move_.stop();
    move_.setDuration(ms);
    move_.setEasingCurve(curve == Curve::InOut ? QEasingCurve::InOutQuad : QEasingCurve::OutQuad);
    move_.setStartValue(contentY());
    move_.setEndValue(y);
    move_.start();
}

void TranscriptPositionerItem::retarget(double y) {
    // Changes under half a pixel leave the running move as it is.
    if (move_.state() == QAbstractAnimation::Running && std::abs(move_.endValue().toDouble() - y) >= 0.5)
        move_.setEndValue(y);
}

void TranscriptPositionerItem::stopAnimation() { move_.stop(); }

bool TranscriptPositionerItem::animating() const { return move_.state() == QAbstractAnimation::Running; }

void TranscriptPositionerItem::requestFrame() {
    if (window_) window_->update();
}

}  // namespace brinquell
