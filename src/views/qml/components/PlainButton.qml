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

    // The symbol and the text side by side, laid out by bindings rather than a Row, so that the
    // button has its size even while a block holding it is out of the scene (see
    // ViewportProximity).
    component Content: Item {
        id: content
        property string iconName
        property string text
        property font font
        property color tint
        property bool showsIcon
        property bool showsText
        implicitWidth: (showsIcon ? symbol.width : 0) + (showsIcon && showsText ? Theme.spacingXS : 0)
                       + (showsText ? label.implicitWidth : 0)
        implicitHeight: Math.max(showsIcon ? symbol.height : 0, showsText ? label.implicitHeight : 0)
        Icon {
            id: symbol
            anchors.verticalCenter: parent.verticalCenter
            name: content.iconName
            color: content.tint
            size: Theme.iconS
            visible: content.showsIcon
        }
        Text {
            id: label
            x: content.showsIcon ? symbol.width + Theme.spacingXS : 0
            anchors.verticalCenter: parent.verticalCenter
            visible: content.showsText
            text: content.text
            textFormat: Text.PlainText
            font: content.font
            color: content.tint
        }
    }
    contentItem: Content {
        iconName: control.iconName
        text: control.text
        font: control.font
        tint: control.tint
        showsIcon: control.iconName.length > 0
        showsText: control.text.length > 0 && !(control.iconOnly && control.iconName.length > 0)
    }
}
