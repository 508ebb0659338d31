import QtQuick
import Brinquell

// A list item of an answer (or a part of a long one): the marker at the leading edge, standing
// in by its indent, then the text; a text that runs from the right has its marker on the right.
// Later parts of a long item keep the marker's room empty.
BlockFrame {
    id: block
    required property var styled
    required property font font
    required property real lineSpacing
    required property string marker
    required property real indent
    required property bool rightToLeft
    required property int part
    required property int parts

    message: true
    matchText: entry.textItem
    contentHeight: Math.max(0, entry.height - (block.part === block.parts - 1 ? block.lineSpacing : 0))

    ListItemText {
        id: entry
        x: Theme.answerInset
        width: Theme.answerWidth(block.column.width)
        styled: block.styled
        font: block.font
        lineSpacing: block.lineSpacing
        marker: block.marker
        showsMarker: block.part === 0
        indent: block.indent
        rightToLeft: block.rightToLeft
        linkHandler: block.context !== null ? block.context.links : null
    }
}
