import QtQuick
import Brinquell

// A horizontal rule of an answer: a line with 4 above and below.
BlockFrame {
    id: block
    required property real topPadding

    message: true
    contentHeight: 2 * block.topPadding + 1

    Rectangle {
        x: Theme.answerInset
        y: block.topPadding
        width: Theme.answerWidth(block.column.width)
        height: 1
        color: Theme.border
    }
}
