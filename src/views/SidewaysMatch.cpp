/*
 * Scrolls a flickable to a match: setters and width changes all go through placeLater, which folds
 * a burst of them into one queued place that reads the inputs as they stand by then.
 */
#include "SidewaysMatch.h"

#include <QPointF>

#include <algorithm>

namespace brinquell {

void SidewaysMatch::setFlickable(QQuickItem* flickable) {
    if (flickable == flickable_) return;
    if (flickable_) disconnect(flickable_, nullptr, this, nullptr);
    flickable_ = flickable;
    // The new flickable has not been moved yet, so a missing span must not reset its scroll
    // position.
    moved_ = false;
    if (flickable) {
        connect(flickable, &QQuickItem::widthChanged, this, &SidewaysMatch::placeLater);
        connect(flickable, SIGNAL(contentWidthChanged()), this, SLOT(placeLater()));
    }
    emit inputChanged();
    placeLater();
}

void SidewaysMatch::setSpan(const QVariant& span) {
    if (span == span_) return;
    span_ = span;
    emit inputChanged();
    placeLater();
}

void SidewaysMatch::setInset(qreal inset) {
    if (qFuzzyCompare(inset + 1, inset_ + 1)) return;
    inset_ = inset;
    emit inputChanged();
    placeLater();
}

// Edges 500 and 540 in a view of 300 over 1000 give 520 - 150 = 370; edges 980 and 1000 give 840,
// held to 700. Content narrower than the view gives 0.
qreal SidewaysMatch::centredX(qreal left, qreal right, qreal viewWidth, qreal contentWidth) {
    const qreal x = (left + right) / 2 - viewWidth / 2;
    return std::clamp(x, qreal(0), std::max(qreal(0), contentWidth - viewWidth));
}

void SidewaysMatch::placeLater() {
    if (placing_) return;
    placing_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared first, so that a width change caused by the move can queue another placing.
            placing_ = false;
            place();
        },
        Qt::QueuedConnection);
}

void SidewaysMatch::place() {
    if (!flickable_) return;
    if (span_.metaType().id() == QMetaType::QPointF || span_.metaType().id() == QMetaType::QPoint) {
        const QPointF s = span_.toPointF();
        const qreal x = centredX(inset_ + s.x(), inset_ + s.y(), flickable_->width(),
                                 flickable_->property("contentWidth").toReal());
        flickable_->setProperty("contentX", x);
        moved_ = true;
    } else if (moved_) {
        flickable_->setProperty("contentX", 0.0);
        moved_ = false;
    }
}

}  // namespace brinquell
