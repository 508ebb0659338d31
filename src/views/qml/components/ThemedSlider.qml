import QtQuick
import QtQuick.Controls
import Brinquell

// A horizontal slider: the filled part of the track in the brand colour, the rest and the edge
// of the round handle in the quiet tone of a control's parts. The arrow keys move it by one step.
Slider {
    id: control

    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    implicitHeight: 22

    background: Rectangle {
        x: control.leftPadding
        y: control.topPadding + control.availableHeight / 2 - height / 2
        implicitWidth: 160
        implicitHeight: 4
        width: control.availableWidth
        height: implicitHeight
        radius: height / 2
        color: Theme.controlPart

        Rectangle {
            width: control.visualPosition * control.availableWidth
            height: 4
            radius: height / 2
            color: Theme.accent
        }
    }

    handle: Rectangle {
        x: control.leftPadding + control.visualPosition * (control.availableWidth - width)
        y: control.topPadding + control.availableHeight / 2 - height / 2
        implicitWidth: 16
        implicitHeight: 16
        radius: width / 2
        color: control.pressed ? Theme.pressedFill : Theme.card
        border.width: 1
        border.color: Theme.controlPart

        FocusRing {
            shown: control.visualFocus
            controlRadius: control.handle.width / 2
        }
    }
}
