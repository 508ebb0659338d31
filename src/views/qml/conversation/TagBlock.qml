import QtQuick
import Brinquell

// A lone tag line of an answer: its name in capitals, 8 below the block before.
BlockFrame {
    id: block
    required property string text
    required property real topPadding

    message: true
    contentHeight: block.topPadding + tag.height

    TagLine {
        id: tag
        x: Theme.answerInset
        y: block.topPadding
        width: Theme.answerWidth(block.column.width)
        text: block.text
    }
}
