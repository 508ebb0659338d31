import QtQuick
import Brinquell

// Every symbol of the icon table, labelled, at 16 and 11 pixels: for looking the set over.
Rectangle {
    id: sheet
    required property var symbols
    width: 1180
    height: grid.height + 32
    color: Theme.background

    Grid {
        id: grid
        x: 16
        y: 16
        columns: 4
        columnSpacing: 12
        rowSpacing: 8

        Repeater {
            model: sheet.symbols
            delegate: Row {
                required property string modelData
                width: 275
                spacing: 8
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: parent.modelData
                    color: Theme.accent
                    size: 16
                }
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: parent.modelData
                    color: Theme.primaryText
                    size: 11
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 230
                    text: parent.modelData
                    color: Theme.primaryText
                    font: Theme.system(11)
                    elide: Text.ElideRight
                }
            }
        }
    }
}
