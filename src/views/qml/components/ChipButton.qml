import QtQuick
import QtQuick.Controls
import Brinquell

// A chip on a card: a symbol, a name on one line and, for a chip that opens, a chevron that
// shows whether it is open. A chip that does not open (`opens` false) takes no clicks.
AbstractButton {
    id: control
    property string iconName
    property bool opens: true
    property bool open: false

    leftPadding: 10
    rightPadding: 10
    topPadding: 7
    bottomPadding: 7
    font: Theme.chipName
    focusPolicy: opens ? Qt.StrongFocus : Qt.NoFocus
    hoverEnabled: opens
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    Accessible.name: text
    Accessible.role: opens ? Accessible.Button : Accessible.StaticText
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: Row {
        spacing: Theme.spacingS
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: control.iconName
            color: Theme.accent
            size: Theme.iconM
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            color: Theme.primaryText
            maximumLineCount: 1
        }
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.opens
            name: control.open ? "chevron.up" : "chevron.down"
            color: Theme.secondaryText
            size: Theme.iconS
        }
    }
    background: Rectangle {
        radius: 9
        color: control.down ? Theme.pressedFill : (control.hovered ? Theme.hoverFill : Theme.card)
        border.width: 1
        border.color: Theme.border
    }

    FocusRing {
        shown: control.visualFocus
        radius: 9 + Theme.focusWidth
    }
}
