import QtQuick
import Brinquell

// The frame of a text field: its fill inside an edge that stands 3:1 from the ground, as the
// fill differs too little from it to show where the field is; while the field has the focus,
// the edge is the focus ring's colour and width.
Rectangle {
    property bool focused: false

    implicitHeight: 28
    radius: Theme.radiusM
    color: Theme.card
    border.width: focused ? Theme.focusWidth : 1
    border.color: focused ? Theme.focusRing : Theme.controlPart
}
