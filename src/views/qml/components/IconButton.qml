import QtQuick
import QtQuick.Controls
import Brinquell

// A button that shows a symbol only: the tooltip names what it does and is its accessible name.
ButtonBase {
    id: control
    property string iconName
    property real iconSize: Theme.iconL
    property color tint: Theme.accent
    property string toolTipText

    padding: Theme.spacingXS / 2
    implicitWidth: iconSize + leftPadding + rightPadding
    implicitHeight: iconSize + topPadding + bottomPadding
    Accessible.name: toolTipText

    // The symbol centres on the whole button, so that it lands on whole pixels.
    contentItem: Item {}
    Icon {
        anchors.centerIn: parent
        name: control.iconName
        color: control.tint
        size: control.iconSize
        opacity: control.enabled ? 1 : 0.4
    }
    // The button's own hover shows the tip, rather than a HoverToolTip: one item fewer per
    // button, which counts in long lists of rows with their own buttons.
    ToolTip.visible: control.hovered && control.toolTipText.length > 0
    ToolTip.delay: 600
    ToolTip.text: control.toolTipText
}
