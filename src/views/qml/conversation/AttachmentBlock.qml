import QtQuick
import Brinquell

// An attachment of an answer: its chip, collapsed at first. Whether it is open lives in the row
// state under the row's id.
BlockFrame {
    id: block
    required property string text
    required property var content

    contentHeight: chip.implicitHeight

    AttachmentChip {
        id: chip
        width: block.column.width
        name: block.text
        content: block.content !== undefined && block.content !== null ? block.content : ""
        rowState: block.context !== null ? block.context.rowState : null
        stateKey: block.rowId
    }
}
