import QtQuick
import Brinquell

// A fenced code block of an answer, or one part of a long one: the first part carries the label
// and the copy button, which copies the whole code, and the parts join into one framed box. A
// line too long to lay out whole is a part of its own, shown a window at a time.
// "Kopiert" lives in the row state under "<row id>/code/<block>".
BlockFrame {
    id: block
    required property string text
    required property bool wide
    required property int index
    required property string label
    required property int part
    required property int parts
    required property int item
    // Where the search's current match stands in its line; undefined when the part does not show it.
    required property var matchSpan

    message: true
    matchText: box.codeItem
    contentHeight: box.implicitHeight

    CodeBlockView {
        id: box
        x: Theme.answerInset
        width: Theme.answerWidth(block.column.width)
        label: block.label
        styledCode: block.text
        wide: block.wide
        transcript: block.context !== null ? block.context.transcript : null
        blockIndex: block.index
        first: block.part === 0
        last: block.part === block.parts - 1
        rowState: block.context !== null ? block.context.rowState : null
        stateKey: block.rowId + "/code/" + block.item
        matchSpan: block.matchSpan
    }
}
