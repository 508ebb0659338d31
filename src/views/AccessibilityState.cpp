/*
 * Mirrors Qt's accessibility flag, observing it from construction until destruction, when the
 * observer must be removed, and signals only real changes.
 */
#include "AccessibilityState.h"

namespace brinquell {

AccessibilityState::AccessibilityState(QObject* parent) : QObject(parent), active_(QAccessible::isActive()) {
    QAccessible::installActivationObserver(this);
}

AccessibilityState::~AccessibilityState() { QAccessible::removeActivationObserver(this); }

void AccessibilityState::accessibilityActiveChanged(bool active) {
    if (active == active_) return;
    active_ = active;
    emit activeChanged();
}

}  // namespace brinquell
