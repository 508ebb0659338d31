import QtQuick
import Brinquell

// A table of an answer, or one slice of rows of a big one. All slices of one table scroll
// sideways together (the row state under "<row id>/table/<block>").
BlockFrame {
    id: block
    required property var tableSlice
    required property int part
    required property int parts
    required property int item
    required property int matchColumn

    message: true
    contentHeight: table.implicitHeight
    ListView.onReused: table.reuse()
    ListView.onPooled: table.release()

    TableBlockView {
        id: table
        objectName: "tableBlock"
        x: Theme.answerInset
        width: Math.min(implicitWidth, Theme.answerWidth(block.column.width))
        slice: block.tableSlice
        first: block.part === 0
        last: block.part === block.parts - 1
        matchColumn: block.matchColumn
        rowState: block.context !== null ? block.context.rowState : null
        stateKey: block.rowId + "/table/" + block.item
    }
}
