import QtQuick
import QtQuick.Layouts
import Brinquell

// One section of a settings tab: an optional header above a card that stacks its rows.
ColumnLayout {
    id: group
    property string title: ""
    default property alias rows: body.data

    spacing: Theme.spacingS

    Text {
        visible: group.title.length > 0
        text: group.title
        textFormat: Text.PlainText
        font: Theme.bodyStrong
        color: Theme.primaryText
        Accessible.role: Accessible.Heading
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: body.implicitHeight + 2 * Theme.spacingM
        radius: Theme.radiusL
        color: Theme.card
        border.width: 1
        border.color: Theme.border

        ColumnLayout {
            id: body
            x: Theme.spacingM
            y: Theme.spacingM
            width: parent.width - 2 * Theme.spacingM
            spacing: Theme.spacingM
        }
    }
}
