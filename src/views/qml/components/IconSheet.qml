import QtQuick
import Brinquell

// Every symbol of the icon table, labelled, at 16 and 11 pixels: for looking the set over.
Rectangle {
    id: sheet
    width: 1100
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
            model: WindowCommands.iconSymbols
            delegate: Row {
                required property string modelData
                width: 255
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
                    width: 210
                    text: parent.modelData
                    color: Theme.primaryText
                    font: Theme.system(11)
                    elide: Text.ElideRight
                }
            }
        }
    }
}
