pragma ComponentBehavior: Bound
import QtQuick
import Brinquell

// A Markdown table, or one slice of rows of a big one: the header row semibold on the code
// background, a divider between every two rows, every column as wide as its widest cell (at
// most 360, the same in every slice). The slice is one text, so that a table of thousands of
// rows is laid out a slice at a time and never a cell at a time; of a table wider than the view,
// only the columns about the view are in it. A table wider than the space
// scrolls sideways; all slices of one table scroll together (`stateKey` in `rowState`). The
// outline runs round the whole table: a slice in the middle shows only its sides.
Item {
    id: table
    // The slice (the tableSlice role), written into the text below.
    property var slice
    // The slice's place in the table.
    property bool first: true
    property bool last: true
    property RowViewState rowState: null
    onRowStateChanged: table.showMatch()
    property string stateKey
    // The column of the cell that shows the search's current match; -1 when the slice shows none.
    // The table scrolls sideways to put it in the middle (all its slices with it), as soon as it
    // knows its width.
    property int matchColumn: -1
    property bool matchPending: false
    readonly property list<real> rowEdges: sliceText.filled ? sliceText.rowEdges : []
    // The slice's height: its laid-out text's, or what it is expected to be while it waits for
    // its turn to be written.
    readonly property real textHeight: sliceText.filled ? cellsText.implicitHeight : sliceText.expectedHeight
    // The header row's band: down to the first divider (the whole slice when it is one row).
    readonly property real headerHeight: !sliceText.header ? 0
                                         : table.rowEdges.length > 0 ? table.rowEdges[0] : table.textHeight

    function showMatch() {
        if (!table.matchPending || scroller.width <= 0 || sliceText.tableWidth <= 0 || table.rowState === null)
            return
        table.matchPending = false
        var room = scroller.width
        var middle = sliceText.columnX(table.matchColumn) + sliceText.columnWidth(table.matchColumn) / 2
        entry.offset = Math.max(0, Math.min(middle - room / 2, sliceText.tableWidth - room))
    }
    // Put aside for reuse, what it wrote goes; taken back, it is written again.
    function release() {
        sliceText.release()
    }
    function reuse() {
        sliceText.reuse()
        table.matchShown()
    }
    // The slice shows the match anew: made, reused for another slice, or the match moved here.
    function matchShown() {
        table.matchPending = table.matchColumn >= 0
        table.showMatch()
    }
    onMatchColumnChanged: table.matchShown()
    Component.onCompleted: table.matchShown()

    implicitWidth: sliceText.tableWidth + 2
    implicitHeight: textHeight + (first ? 1 : 0) + (last ? 1 : 0)
    clip: true

    RowViewStateEntry {
        id: entry
        store: table.rowState
        key: table.stateKey
    }
    TableSliceWriter {
        id: sliceText
        target: cellsText
        slice: table.slice
        // Of a table wider than the view, only the columns about the view are laid out.
        windowed: true
        viewX: scroller.contentX
        viewWidth: scroller.width
    }

    Flickable {
        id: scroller
        objectName: "tableScroller"
        x: 1
        y: table.first ? 1 : 0
        width: table.width - 2
        height: table.textHeight
        contentWidth: sliceText.tableWidth
        contentHeight: height
        contentX: Math.max(0, Math.min(entry.offset, contentWidth - width))
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width
        clip: true
        onWidthChanged: table.showMatch()
        onContentWidthChanged: table.showMatch()
        onContentXChanged: {
            if (scroller.interactive)
                entry.offset = scroller.contentX
        }

        Rectangle {
            width: sliceText.tableWidth
            height: table.headerHeight
            color: Theme.codeBackground
        }
        // A divider between every two rows, and under the last row where the next slice goes on
        // with another row.
        Repeater {
            model: table.rowEdges.length + (table.last || sliceText.goesOn ? 0 : 1)
            delegate: Rectangle {
                required property int index
                objectName: "rowDivider"
                y: (index < table.rowEdges.length ? table.rowEdges[index] : table.textHeight) - height
                width: sliceText.tableWidth
                height: 1
                color: Theme.border
            }
        }
        TextEdit {
            id: cellsText
            objectName: "tableText"
            // As wide as the columns written and filled through its document (TableSliceWriter), so
            // that the table is laid out once at its width; no text of its own.
            x: sliceText.x
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            readOnly: true
            selectByMouse: true
            font.family: Theme.body.family
            color: Theme.primaryText
            selectionColor: Theme.selection
            selectedTextColor: Theme.primaryText

            // A slice of at most a few hundred cells: drawn whole, once.
            readonly property WholeTextRendering wholeText: WholeTextRendering {
                target: cellsText
            }
        }
    }

    BoxSlice {
        width: table.width
        height: table.height
        first: table.first
        last: table.last
        radius: Theme.spacingS
        Rectangle {
            anchors.fill: parent
            color: "transparent"
            radius: Theme.spacingS
            border.width: 1
            border.color: Theme.border
        }
    }
}
