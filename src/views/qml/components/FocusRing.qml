import QtQuick
import Brinquell

// The keyboard focus ring of a control: a stroke just outside the control's bounds while it has
// focus from the keyboard. Put inside the control; `radius` follows the control's own shape.
Rectangle {
    id: ring
    property bool shown: false

    x: -Theme.focusWidth
    y: -Theme.focusWidth
    width: parent ? parent.width + 2 * Theme.focusWidth : 0
    height: parent ? parent.height + 2 * Theme.focusWidth : 0
    z: 10
    visible: shown
    color: "transparent"
    border.width: Theme.focusWidth
    border.color: Theme.focusRing
}
