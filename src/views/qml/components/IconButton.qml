import QtQuick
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

    // The symbol centres on the whole button, so that it lands on whole pixels. The content item
    // carries the tooltip instead, made only while the pointer rests on the button: no item more
    // per button, which counts in long lists of rows with their own buttons.
    contentItem: Loader {
        active: control.hovered && control.toolTipText.length > 0
        // The tip is made by the loader in this file's context: the file's ids are in reach.
        sourceComponent: PlainToolTip {
            parent: control // qmllint disable unqualified compiler
            delay: 600
            visible: true
            text: control.toolTipText // qmllint disable unqualified compiler
        }
    }
    Icon {
        anchors.centerIn: parent
        name: control.iconName
        color: control.tint
        size: control.iconSize
        opacity: control.usable ? 1 : Theme.disabledOpacity
    }
}
