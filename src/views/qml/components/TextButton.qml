import QtQuick
import Brinquell

// A push button with a text: bordered on the surface it sits on, or filled with the prominent
// colour when it is the main action (`primary`).
ButtonBase {
    id: control
    property bool primary: false
    // A symbol before the text, none when empty: it takes room on the left, and the two stand
    // together in the middle.
    property string iconName
    readonly property real iconPart: control.iconName.length > 0 ? Theme.iconS + Theme.spacingXS : 0

    FontMetrics {
        id: metrics
        font: control.font
    }

    leftPadding: Theme.spacingM + control.iconPart
    rightPadding: Theme.spacingM
    topPadding: 5
    bottomPadding: 5
    font: primary ? Theme.bodyStrong : Theme.body
    radius: Theme.radiusM
    restFill: Theme.background
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.primary ? Theme.onProminent : Theme.primaryText
        opacity: control.usable ? 1 : Theme.disabledOpacity
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitHeight: 26
        radius: control.radius
        color: control.primary ? (control.down ? Theme.accentDark : Theme.prominent) : control.stateFill
        // A filled button lightens a little under the pointer and fades when disabled.
        opacity: control.primary ? (!control.usable ? Theme.disabledOpacity
                                                      : (control.hovered && !control.down ? Theme.filledHoverOpacity : 1)) : 1
        border.color: Theme.border
        border.width: control.primary ? 0 : 1
    }

    Icon {
        visible: control.iconName.length > 0
        name: control.iconName
        size: Theme.iconS
        color: control.primary ? Theme.onProminent : Theme.primaryText
        opacity: control.usable ? 1 : Theme.disabledOpacity
        x: control.leftPadding + (control.availableWidth - Math.min(control.availableWidth, metrics.advanceWidth(control.text))) / 2
           - control.iconPart
        y: (control.height - height) / 2
    }
}
