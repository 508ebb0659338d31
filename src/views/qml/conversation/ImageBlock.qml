import QtQuick
import Brinquell

// A stored image of an answer, 240 high and at most 520 wide.
BlockFrame {
    id: block
    required property string text

    contentHeight: image.height

    ArchivedImage {
        id: image
        name: block.text
        height: 240
        maxWidth: 520
    }
}
