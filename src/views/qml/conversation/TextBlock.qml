import QtQuick
import Brinquell

// A block of running text in an answer: a heading, a paragraph or a part of a long one. The room
// above a heading comes from the transcript; paragraphs keep their lines apart and the last part
// gives back the spacing its text leaves under its last line.
BlockFrame {
    id: block
    required property var styled
    required property font font
    required property real lineSpacing
    required property real topPadding
    required property int part
    required property int parts

    message: true
    matchText: body
    contentHeight: block.topPadding + Math.max(0, body.height - (block.part === block.parts - 1 ? block.lineSpacing : 0))

    ReadingText {
        id: body
        objectName: "answerText"
        x: Theme.answerInset
        y: block.topPadding
        width: Theme.answerWidth(block.column.width)
        styled: block.styled
        font: block.font
        lineSpacing: block.lineSpacing
        linkHandler: block.context !== null ? block.context.links : null
    }
}
