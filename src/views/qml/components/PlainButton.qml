import QtQuick
import Brinquell

// A small button without a bezel: a symbol and a short text in the surrounding text colour, a
// light fill under the pointer. For actions that sit inside content, such as copying code.
ButtonBase {
    id: control
    property string iconName
    property color tint: Theme.secondaryText
    // The symbol alone; the text stays the accessible name.
    property bool iconOnly: false
    // The width with the text shown, whether or not it is.
    readonly property real labelledWidth: (control.iconName.length > 0 ? Theme.iconS + Theme.spacingXS : 0)
                                          + Math.ceil(metrics.advanceWidth(control.text)) + control.leftPadding
                                          + control.rightPadding

    FontMetrics {
        id: metrics
        font: control.font
    }

    padding: Theme.spacingXS / 2
    leftPadding: Theme.spacingXS
    rightPadding: Theme.spacingXS
    font: Theme.subheadline
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    contentItem: Row {
        spacing: Theme.spacingXS
        opacity: control.usable ? 1 : Theme.disabledOpacity
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: control.iconName
            color: control.tint
            size: Theme.iconS
            visible: control.iconName.length > 0
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.text.length > 0 && !(control.iconOnly && control.iconName.length > 0)
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            color: control.tint
        }
    }
}
