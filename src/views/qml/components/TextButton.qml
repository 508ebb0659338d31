import QtQuick
import QtQuick.Controls
import Brinquell

// A push button with a text: bordered on the surface it sits on, or filled with the prominent
// colour when it is the main action (`primary`).
AbstractButton {
    id: control
    property bool primary: false

    leftPadding: Theme.spacingM
    rightPadding: Theme.spacingM
    topPadding: 5
    bottomPadding: 5
    font: primary ? Theme.bodyStrong : Theme.body
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    Accessible.name: text
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.primary ? Theme.onProminent : Theme.primaryText
        opacity: control.enabled ? 1 : 0.4
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitHeight: 26
        radius: Theme.radiusM
        color: control.primary ? (control.down ? Theme.accentDark : Theme.prominent)
             : (control.down ? Theme.pressedFill : (control.hovered ? Theme.hoverFill : Theme.background))
        // A filled button lightens a little under the pointer and fades when disabled.
        opacity: control.primary ? (!control.enabled ? 0.4 : (control.hovered && !control.down ? 0.8 : 1)) : 1
        border.color: Theme.border
        border.width: control.primary ? 0 : 1
    }

    FocusRing {
        shown: control.visualFocus
        radius: Theme.radiusM + Theme.focusWidth
    }
}
