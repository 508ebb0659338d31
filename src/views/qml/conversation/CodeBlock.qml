import QtQuick
import Brinquell

// A fenced code block of an answer, or one part of a long one: the first part carries the label
// and the copy button, every part copies the whole code, and the parts join into one framed box.
// "Kopiert" lives in the row state under "<row id>/code/<block>".
BlockFrame {
    id: block
    required property string text
    required property string plainText
    required property string label
    required property int part
    required property int parts
    required property int item

    message: true
    matchText: box.codeItem
    contentHeight: box.implicitHeight

    CodeBlockView {
        id: box
        x: 2
        width: block.column.width - 4
        label: block.label
        code: block.plainText
        styledCode: block.text
        first: block.part === 0
        last: block.part === block.parts - 1
        rowState: block.context !== null ? block.context.rowState : null
        stateKey: block.rowId + "/code/" + block.item
    }
}
