import QtQuick
import Brinquell

// The end of a transcript: the brand mark at the column's leading edge, then the invisible bottom
// anchor whose coming into view tells the conversation view that the reader is at the bottom.
BlockFrame {
    id: block
    // Where the bottom anchor lies in the block.
    anchorY: bottomAnchor.y
    anchorHeight: bottomAnchor.height

    contentHeight: bottomAnchor.y + bottomAnchor.height

    BrinquellMark {
        objectName: "endMark"
        y: 4
        width: 20
        height: 20
        opacity: 0.7
    }
    Item {
        id: bottomAnchor
        objectName: "bottomAnchor"
        y: 4 + 20 + 18
        width: block.column.width
        height: 40
    }
}
