import QtQuick
import Brinquell

// The end of a transcript: the brand mark at the column's leading edge, then the invisible
// bottom anchor whose coming into view tells the conversation view that the reader is at the
// bottom.
Item {
    id: footer
    // Where the bottom anchor lies in the footer.
    readonly property real anchorY: bottomAnchor.y
    readonly property real anchorHeight: bottomAnchor.height

    height: bottomAnchor.y + bottomAnchor.height

    BrinquellMark {
        objectName: "endMark"
        x: Math.max(0, (footer.width - Theme.readingWidth(footer.width)) / 2)
        y: 4
        width: 20
        height: 20
        opacity: 0.7
    }

    Item {
        id: bottomAnchor
        objectName: "bottomAnchor"
        y: 4 + 20 + 18
        width: footer.width
        height: 40
    }
}
