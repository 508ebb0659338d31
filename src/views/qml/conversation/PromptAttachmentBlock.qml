import QtQuick
import Brinquell

// An attachment of a prompt in its bubble: its chip, which opens its content when it has some.
// Whether it is open lives in the row state under "<row id>/attachment/<block>".
BubbleFrame {
    id: block
    required property string text
    required property var content
    required property int item

    bodyHeight: chip.implicitHeight

    AttachmentChip {
        id: chip
        x: block.bodyX
        y: block.bodyY
        width: block.bodyWidth
        name: block.text
        content: block.content !== undefined && block.content !== null ? block.content : ""
        rowState: block.context !== null ? block.context.rowState : null
        stateKey: block.rowId + "/attachment/" + block.item
    }
}
