pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Brinquell

// A Markdown table: the header row semibold on the code background, the other rows plain, a
// divider between rows. Every row is as long as the longest (the model pads short rows with
// empty cells); a column is as wide as its widest cell, at most `maxCellWidth`. A table wider
// than the space scrolls sideways instead of squeezing its columns.
Rectangle {
    id: table
    // Every rich text cell, row after row, header first.
    property var cellTexts: []
    property int columnCount: 1
    // The size of cell text in logical pixels.
    property real fontSize: Theme.body.pointSize / Theme.pointsPerPixel
    readonly property real maxCellWidth: 360
    readonly property int rowCount: cells.count / Math.max(1, table.columnCount)

    implicitWidth: grid.implicitWidth
    implicitHeight: grid.implicitHeight
    width: Math.min(implicitWidth, parent ? parent.width : implicitWidth)
    height: implicitHeight
    color: "transparent"
    radius: Theme.spacingS
    border.width: 1
    border.color: Theme.border
    clip: true

    Flickable {
        anchors.fill: parent
        contentWidth: grid.implicitWidth
        contentHeight: grid.implicitHeight
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width
        clip: true

        GridLayout {
            id: grid
            width: implicitWidth
            height: implicitHeight
            columns: Math.max(1, table.columnCount)
            columnSpacing: 0
            rowSpacing: 0

            Repeater {
                id: cells
                model: table.cellTexts
                delegate: Rectangle {
                    id: cell
                    required property string modelData
                    required property int index
                    readonly property int row: Math.floor(index / Math.max(1, table.columnCount))
                    readonly property bool header: row === 0

                    objectName: "tableCell"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.maximumWidth: table.maxCellWidth
                    implicitWidth: Math.min(table.maxCellWidth, cellText.implicitWidth + 2 * cellText.x)
                    implicitHeight: cellText.implicitHeight + 2 * cellText.y
                    color: header ? Theme.codeBackground : "transparent"

                    TextEdit {
                        id: cellText
                        x: Theme.spacingS + 2
                        y: Theme.spacingXS + 2
                        width: cell.width - 2 * x
                        text: cell.modelData
                        textFormat: TextEdit.RichText
                        wrapMode: TextEdit.Wrap
                        readOnly: true
                        selectByMouse: true
                        font.family: Theme.body.family
                        font.pixelSize: table.fontSize
                        font.weight: cell.header ? Font.DemiBold : Font.Normal
                        color: Theme.primaryText
                        selectionColor: Theme.selection
                        selectedTextColor: Theme.primaryText
                    }
                    Rectangle {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: 1
                        color: Theme.border
                        visible: cell.row < table.rowCount - 1
                    }
                }
            }
        }
    }
}
