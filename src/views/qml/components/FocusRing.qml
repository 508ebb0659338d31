import QtQuick
import Brinquell

// The keyboard focus ring of a control: a stroke just outside the control's bounds while it has
// focus from the keyboard, a small gap away from it, so that the ring meets the surface around
// the control on both sides and never the control's own fill. Put inside the control;
// `controlRadius` is the corner of the control's own shape.
Rectangle {
    id: ring
    property bool shown: false
    property real controlRadius: 0
    // How far the ring's outer edge stands out of the control.
    readonly property real reach: Theme.focusWidth + Theme.focusGap

    x: -reach
    y: -reach
    width: parent ? parent.width + 2 * reach : 0
    height: parent ? parent.height + 2 * reach : 0
    z: 10
    visible: shown
    radius: controlRadius > 0 ? controlRadius + reach : 0
    color: "transparent"
    border.width: Theme.focusWidth
    border.color: Theme.focusRing
}
