import QtQuick
import Brinquell

// The toolbar's collection button: toggles the collection pane; the active collection's item
// count sits on its top-trailing corner as a lime badge.
ButtonBase {
    id: button
    property int count: 0

    leftPadding: Theme.spacingS
    rightPadding: Theme.spacingS
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 30
    radius: Theme.radiusM
    // Filled while the pane is shown, inside an edge: the fill alone stands too little from the
    // toolbar.
    restFill: AppState.showCollection ? Theme.pressedFill : "transparent"
    text: qsTr("Sammlung")

    contentItem: Row {
        spacing: 6
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "tray.full"
            color: Theme.accent
            size: Theme.iconL
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            textFormat: Text.PlainText
            color: Theme.primaryText
            font: Theme.body
        }
    }

    Rectangle {
        objectName: "collectionBadge"
        visible: button.count > 0
        // On the label's top-trailing corner, moved 8 right and 6 up.
        x: button.leftPadding + button.implicitContentWidth - width / 2 + 8
        y: (button.height - button.implicitContentHeight) / 2 - height / 2 - 6
        height: badgeText.implicitHeight + 2
        width: Math.max(height, badgeText.implicitWidth + Theme.spacingS)
        radius: height / 2
        color: Theme.lime

        Text {
            id: badgeText
            anchors.centerIn: parent
            text: String(button.count)
            textFormat: Text.PlainText
            color: Theme.ink
            font: Theme.badge
        }
    }

    background: Rectangle {
        radius: button.radius
        color: button.stateFill
        border.width: AppState.showCollection ? 1 : 0
        border.color: Theme.controlPart
    }

    HoverToolTip {
        text: qsTr("Sammlung ein-/ausblenden (%1)").arg(WindowCommands.shortcutText("Ctrl+Shift+K"))
    }
}
