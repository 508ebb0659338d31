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

    // Off: an outlined track with a small knob at the left; on: a filled track with a larger
    // knob at the right. Either way the knob and the track's edge stand out from their ground.
    indicator: Rectangle {
        implicitWidth: 34
        implicitHeight: 20
        x: control.width - width - control.rightPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? Theme.switchOnTrack : control.hovered ? Theme.hoverFill : Theme.codeBackground
        border.width: control.checked ? 0 : Theme.focusWidth
        border.color: Theme.switchOffPart
        opacity: control.enabled ? 1 : Theme.disabledOpacity

        Rectangle {
            objectName: "switchKnob"
            readonly property real inset: control.checked ? 2 : 4
            width: parent.height - 2 * inset
            height: width
            radius: width / 2
            y: inset
            x: control.checked ? parent.width - width - inset : inset
            color: control.checked ? Theme.switchOnKnob : Theme.switchOffPart
            Behavior on x { NumberAnimation { duration: Theme.durationShort } }
        }

        FocusRing {
            shown: control.visualFocus
            controlRadius: control.indicator.height / 2
        }
    }

    contentItem: Text {
        leftPadding: 0
        rightPadding: control.indicator.width + control.spacing
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: Theme.primaryText
        opacity: control.enabled ? 1 : Theme.disabledOpacity
        wrapMode: Text.WordWrap
        verticalAlignment: Text.AlignVCenter
    }
}
