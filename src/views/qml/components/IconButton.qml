pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Brinquell

// A button that shows a symbol only: the tooltip names what it does and is its accessible name.
AbstractButton {
    id: control
    property string iconName
    property real iconSize: Theme.iconL
    property color tint: Theme.accent
    property string toolTipText

    padding: Theme.spacingXS / 2
    implicitWidth: iconSize + leftPadding + rightPadding
    implicitHeight: iconSize + topPadding + bottomPadding
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true

    Accessible.name: toolTipText
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    // The symbol centres on the whole button, so that it lands on whole pixels.
    contentItem: Item {}
    Icon {
        anchors.centerIn: parent
        name: control.iconName
        color: control.tint
        size: control.iconSize
        opacity: control.enabled ? 1 : 0.4
    }

    background: Rectangle {
        radius: Theme.radiusS
        color: control.down ? Theme.pressedFill : (control.hovered ? Theme.hoverFill : "transparent")
    }

    // Made when the keyboard brings focus here: in long lists of rows most buttons never get it.
    Repeater {
        model: control.visualFocus ? 1 : 0
        delegate: FocusRing {
            x: -Theme.focusWidth
            y: -Theme.focusWidth
            width: control.width + 2 * Theme.focusWidth
            height: control.height + 2 * Theme.focusWidth
            shown: true
            radius: Theme.radiusS + Theme.focusWidth
        }
    }
    // The button's own hover shows the tip, rather than a HoverToolTip: one item fewer per
    // button, which counts in long lists of rows with their own buttons.
    ToolTip.visible: control.hovered && control.toolTipText.length > 0
    ToolTip.delay: 600
    ToolTip.text: control.toolTipText
}
