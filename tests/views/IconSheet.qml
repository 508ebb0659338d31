import QtQuick
import Brinquell

// Every symbol of the icon table, labelled, at 16 and 11 pixels: for looking the set over.
Rectangle {
    id: sheet
    required property var symbols
    width: 1180
    height: grid.height + 2 * Theme.spacingL
    color: Theme.background

    Grid {
        id: grid
        x: Theme.spacingL
        y: Theme.spacingL
        columns: 4
        columnSpacing: Theme.spacingM
        rowSpacing: Theme.spacingS

        Repeater {
            model: sheet.symbols
            delegate: Row {
                id: symbolRow
                required property string modelData
                width: 275
                spacing: Theme.spacingS
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: symbolRow.modelData
                    color: Theme.accent
                    size: Theme.iconL
                }
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: symbolRow.modelData
                    color: Theme.primaryText
                    size: 11
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 230
                    text: symbolRow.modelData
                    color: Theme.primaryText
                    font: Theme.subheadline
                    elide: Text.ElideRight
                }
            }
        }
    }
}
