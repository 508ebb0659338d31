import QtQuick
import Brinquell

// A Markdown table, or one slice of rows of a big one: the header row semibold on the code
// background, a line under every row but the last, every column as wide as its widest cell (at
// most 360, the same in every slice). The slice is one text, so that a table of thousands of
// rows is laid out a slice at a time and never a cell at a time. A table wider than the space
// scrolls sideways; all slices of one table scroll together (`stateKey` in `rowState`). The
// outline runs round the whole table: a slice in the middle shows only its sides.
Item {
    id: table
    // The slice (the model's tableSlice role), written into the text below.
    property var slice
    property real tableWidth: 0
    // The slice's place in the table.
    property bool first: true
    property bool last: true
    // Where the second row starts in the text: the header row's band ends above it (the row's
    // line and the cell's top padding).
    property int headerEnd: 0
    readonly property real headerHeight: {
        if (!table.first || table.headerEnd <= 0 || cellsText.implicitHeight <= 0) return 0
        if (table.headerEnd >= cellsText.length) return cellsText.implicitHeight
        return cellsText.positionToRectangle(table.headerEnd).y - 6 - 1
    }
    property RowViewState rowState: null
    property string stateKey

    implicitWidth: tableWidth + 2
    implicitHeight: cellsText.implicitHeight + (first ? 1 : 0) + (last ? 1 : 0)
    clip: true

    RowViewStateEntry {
        id: entry
        store: table.rowState
        key: table.stateKey
    }

    Flickable {
        id: scroller
        x: 1
        y: table.first ? 1 : 0
        width: table.width - 2
        height: cellsText.implicitHeight
        contentWidth: cellsText.width
        contentHeight: height
        contentX: Math.max(0, Math.min(entry.offset, contentWidth - width))
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width
        clip: true
        onContentXChanged: {
            if (scroller.interactive)
                entry.offset = scroller.contentX
        }

        Rectangle {
            width: cellsText.width
            height: table.headerHeight
            color: Theme.codeBackground
        }
        TextEdit {
            id: cellsText
            objectName: "tableText"
            // As wide as the slice's columns: set with the slice (TableSliceText), so that the
            // table is laid out once at its width.
            textFormat: TextEdit.RichText
            wrapMode: TextEdit.Wrap
            readOnly: true
            selectByMouse: true
            font.family: Theme.body.family
            color: Theme.primaryText
            selectionColor: Theme.selection
            selectedTextColor: Theme.primaryText

            readonly property TableSliceText sliceText: TableSliceText {
                target: cellsText
                slice: table.slice
            }
            // A slice of at most a few hundred cells: drawn whole, once.
            readonly property WholeTextRendering wholeText: WholeTextRendering {
                target: cellsText
            }
        }
    }

    Rectangle {
        y: table.first ? 0 : -2 * radius
        width: table.width
        height: table.height + (table.first ? 0 : 2 * radius) + (table.last ? 0 : 2 * radius)
        color: "transparent"
        radius: Theme.spacingS
        border.width: 1
        border.color: Theme.border
    }
}
