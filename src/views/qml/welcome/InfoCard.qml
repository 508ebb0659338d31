import QtQuick
import QtQuick.Layouts
import Brinquell

// An explanation card of the welcome screen: a symbol, the title, a text that wraps and is
// never cut, and an optional accessory below the text (a button).
Rectangle {
    id: card
    required property string symbol
    required property string title
    required property string text
    default property alias accessory: accessorySlot.data

    implicitHeight: row.implicitHeight + 2 * Theme.spacingL
    radius: Theme.radiusCard
    color: Theme.card
    border.color: Theme.border
    border.width: 0.6

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: Theme.spacingL
        spacing: 14

        Item {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 24
            Layout.preferredHeight: 20
            Icon {
                anchors.centerIn: parent
                name: card.symbol
                color: Theme.accent
                size: Theme.iconL
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            spacing: 6

            Text {
                Layout.fillWidth: true
                text: card.title
                textFormat: Text.PlainText
                color: Theme.primaryText
                font: Theme.headline
                wrapMode: Text.Wrap
            }
            Text {
                Layout.fillWidth: true
                text: card.text
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font: Theme.body
                wrapMode: Text.Wrap
                lineHeight: 1.1
            }
            Item {
                id: accessorySlot
                visible: children.length > 0
                implicitWidth: childrenRect.width
                implicitHeight: childrenRect.height
                Layout.preferredWidth: implicitWidth
                Layout.preferredHeight: implicitHeight
            }
        }
    }
}
