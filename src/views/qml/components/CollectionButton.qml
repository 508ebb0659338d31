import QtQuick
import QtQuick.Controls
import Brinquell

// The toolbar's collection button: toggles the collection pane; the active collection's item
// count sits on its top-trailing corner as a lime badge.
Rectangle {
    id: button
    property int count: 0
    signal clicked()

    implicitWidth: label.implicitWidth + 16
    implicitHeight: 30
    radius: 6
    color: tap.pressed || AppState.showCollection ? Theme.selection
         : (hover.hovered ? Theme.codeBackground : "transparent")

    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Sammlung")
    ToolTip.visible: hover.hovered
    ToolTip.delay: 600
    ToolTip.text: qsTr("Sammlung ein-/ausblenden (%1)").arg(WindowCommands.shortcutText("Ctrl+Shift+K"))

    HoverHandler { id: hover }
    TapHandler {
        id: tap
        onTapped: button.clicked()
    }

    Row {
        id: label
        anchors.centerIn: parent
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
        objectName: "collectionBadge"
        visible: button.count > 0
        // On the label's top-trailing corner, moved 8 right and 6 up.
        x: label.x + label.width - width / 2 + 8
        y: label.y - height / 2 - 6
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
