import QtQuick
import Brinquell

// A chip on a card: a symbol, a name on one line and, for a chip that opens, a chevron that
// shows whether it is open. A chip that does not open (`opens` false) takes no clicks.
ButtonBase {
    id: control
    property string iconName
    property bool opens: true
    property bool open: false

    leftPadding: 10
    rightPadding: 10
    topPadding: 7
    bottomPadding: 7
    font: Theme.chipName
    radius: Theme.radiusChip
    restFill: Theme.card
    focusPolicy: opens ? Qt.StrongFocus : Qt.NoFocus
    hoverEnabled: opens
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    Accessible.role: opens ? Accessible.Button : Accessible.StaticText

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
        radius: control.radius
        color: control.stateFill
        border.width: 1
        border.color: Theme.border
    }
}
