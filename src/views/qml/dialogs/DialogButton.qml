import QtQuick
import QtQuick.Controls
import Brinquell

// A button of a dialog's button row. The default one is filled and answers Return and Enter
// while it has the focus; the dialogs hand it the focus when they open.
Button {
    id: button
    property bool isDefault: false

    leftPadding: 14
    rightPadding: 14
    topPadding: 5
    bottomPadding: 5
    font: Theme.system(Theme.bodySize, button.isDefault ? Font.DemiBold : Font.Normal)
    Accessible.name: button.text

    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    contentItem: Text {
        text: button.text
        font: button.font
        color: !button.enabled ? Theme.secondaryText
             : button.isDefault ? (Theme.dark ? Theme.primaryText : Theme.background)
             : Theme.primaryText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitWidth: 80
        implicitHeight: 28
        radius: 6
        opacity: button.enabled ? 1 : 0.6
        color: button.isDefault ? (button.down ? Theme.accentDark : Theme.prominent)
             : button.down ? Theme.selection : button.hovered ? Theme.codeBackground : Theme.card
        border.color: button.isDefault ? Theme.prominent : Theme.border
        border.width: 1
        Rectangle {
            // The focus ring, outside the button so that it shows on the filled one as well.
            anchors.fill: parent
            anchors.margins: -3
            radius: parent.radius + 3
            color: "transparent"
            border.color: Theme.accent
            border.width: 2
            visible: button.visualFocus
        }
    }
}
