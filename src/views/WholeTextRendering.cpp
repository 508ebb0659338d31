#include "WholeTextRendering.h"

namespace brinquell {

void WholeTextRendering::setTarget(QQuickItem* target) {
    if (target == target_) return;
    disconnect(textConnection_);
    target_ = target;
    if (target) {
        textConnection_ = connect(target, SIGNAL(textChanged()), this, SLOT(release()), Qt::QueuedConnection);
        QMetaObject::invokeMethod(this, &WholeTextRendering::release, Qt::QueuedConnection);
    }
    emit targetChanged();
}

void WholeTextRendering::release() {
    if (target_ && target_->flags().testFlag(QQuickItem::ItemObservesViewport))
        target_->setFlag(QQuickItem::ItemObservesViewport, false);
}

}  // namespace brinquell
