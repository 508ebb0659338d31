/*
 * Turns off a text item's viewport watching when it becomes the target and again after each change
 * of its text, both through queued calls to one slot.
 */
#include "WholeTextRendering.h"

#include <QMetaMethod>
#include <QMetaProperty>

namespace brinquell {

void WholeTextRendering::setTarget(QQuickItem* target) {
    if (target == target_) return;
    // Otherwise text changes of the former target would go on calling release() for the new one.
    disconnect(textConnection_);
    target_ = target;
    if (target) {
        // Text tells the new text with the signal, TextEdit without: whichever the property names.
        const QMetaObject* type = target->metaObject();
        // An item without a `text` property gives an invalid property, which has no notify signal;
        // such an item is released only once, by the queued call below.
        const QMetaProperty text = type->property(type->indexOfProperty("text"));
        const QMetaMethod release = metaObject()->method(metaObject()->indexOfSlot("release()"));
        if (text.hasNotifySignal())
            textConnection_ = connect(target, text.notifySignal(), this, release, Qt::QueuedConnection);
        QMetaObject::invokeMethod(this, &WholeTextRendering::release, Qt::QueuedConnection);
    }
    emit targetChanged();
}

void WholeTextRendering::release() {
    if (target_ && target_->flags().testFlag(QQuickItem::ItemObservesViewport))
        target_->setFlag(QQuickItem::ItemObservesViewport, false);
}

}  // namespace brinquell
