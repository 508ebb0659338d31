import QtQuick
import QtQuick.Controls
import Brinquell

// An on/off switch with its label: the label on the left, wrapping when long, the switch at the
// right end. Space toggles it from the keyboard.
Switch {
    id: control

    font: Theme.body
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    spacing: Theme.spacingM
    padding: 0

    Accessible.name: text

    indicator: Rectangle {
        implicitWidth: 34
        implicitHeight: 20
        x: control.width - width - control.rightPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? Theme.prominent : control.hovered ? Theme.hoverFill : Theme.codeBackground
        border.width: control.checked ? 0 : 1
        border.color: Theme.border
        opacity: control.enabled ? 1 : 0.4

        Rectangle {
            width: parent.height - 4
            height: width
            radius: width / 2
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            color: control.checked ? Theme.onProminent : Theme.card
            border.width: control.checked ? 0 : 1
            border.color: Theme.border
            Behavior on x { NumberAnimation { duration: Theme.durationShort } }
        }

        FocusRing {
            shown: control.visualFocus
            radius: control.indicator.height / 2 + Theme.focusWidth
        }
    }

    contentItem: Text {
        leftPadding: 0
        rightPadding: control.indicator.width + control.spacing
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: Theme.primaryText
        opacity: control.enabled ? 1 : 0.4
        wrapMode: Text.WordWrap
        verticalAlignment: Text.AlignVCenter
    }
}
