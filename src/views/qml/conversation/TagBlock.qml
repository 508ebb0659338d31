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
        x: 2
        y: block.topPadding
        width: block.column.width - 4
        text: block.text
    }
}
