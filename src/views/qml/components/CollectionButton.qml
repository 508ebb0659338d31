import QtQuick
import QtQuick.Controls
import Brinquell

// The toolbar's collection button: toggles the collection pane; the active collection's item
// count sits on its top-trailing corner as a lime badge.
ToolButton {
    id: button
    property int count: 0

    implicitHeight: 30
    leftPadding: 8
    rightPadding: 8
    focusPolicy: Qt.NoFocus
    checkable: false
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: qsTr("Sammlung ein-/ausblenden (%1)").arg(WindowCommands.shortcutText("Ctrl+Shift+K"))
    Accessible.name: qsTr("Sammlung")

    background: Rectangle {
        radius: 6
        color: button.down || AppState.showCollection ? Theme.selection : (button.hovered ? Theme.codeBackground : "transparent")
    }

    contentItem: Row {
        id: label
        spacing: 6
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "tray.full"
            color: Theme.accent
            size: 16
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Sammlung")
            color: Theme.primaryText
            font: Theme.system(13)
        }
    }

    Rectangle {
        id: badge
        visible: button.count > 0
        // On the label's top-trailing corner, moved 8 right and 6 up.
        x: button.leftPadding + label.width - width / 2 + 8
        y: button.topPadding - height / 2 - 6 + 4
        height: badgeText.implicitHeight + 2
        width: Math.max(height, badgeText.implicitWidth + 8)
        radius: height / 2
        color: Theme.lime

        Text {
            id: badgeText
            anchors.centerIn: parent
            text: String(button.count)
            color: Theme.ink
            font: Theme.system(9, Font.Bold)
        }
    }
}
