import QtQuick
import Brinquell

// The text of a prompt, or one part of a long one, in its bubble: inline Markdown with its line
// breaks kept, 3 between the lines; the last part gives back the spacing its text leaves under
// its last line.
BubbleFrame {
    id: block
    required property var styled
    required property font font
    required property real lineSpacing
    required property int part
    required property int parts

    matchText: body
    bodyHeight: Math.max(0, body.height - (block.part === block.parts - 1 ? block.lineSpacing : 0))

    ReadingText {
        id: body
        objectName: "promptText"
        x: block.bodyX
        y: block.bodyY
        width: block.bodyWidth
        styled: block.styled
        font: block.font
        lineSpacing: block.lineSpacing
        linkHandler: block.context !== null ? block.context.links : null
    }
}
