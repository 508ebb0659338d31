import QtQuick
import Brinquell

// One transcript row in the conversation's column: the row view (the frame's child) at the
// column's width, on the mark that a row jumped to shows for a moment, with the room to the
// next row below it. The column is at most 780 wide, 32 in from either side and centred. A
// row that shows nothing (an activity row while tool rows are hidden) takes no room at all.
Item {
    id: frame
    property bool shown: true
    // The row is the one jumped to: the mark shows at once and fades when this turns false.
    property bool flashing: false
    default property alias content: holder.data
    // The height of the row view among the children, which the frame takes.
    property real viewHeight: 0
    // The row's height, without the room below it.
    readonly property real rowHeight: frame.shown ? frame.viewHeight : 0
    readonly property real rowWidth: holder.width

    readonly property real rowGap: 18
    height: frame.shown ? frame.rowHeight + frame.rowGap : 0
    visible: frame.shown

    // The mark is made the first time the row is jumped to: most rows never are.
    function updateMark() {
        if (frame.flashing) mark.active = true
        var markItem = mark.item as FlashMark
        if (markItem === null) return
        if (frame.flashing) markItem.show()
        else markItem.fadeOut()
    }
    onFlashingChanged: frame.updateMark()
    Component.onCompleted: frame.updateMark()
    Loader {
        id: mark
        objectName: "flashMarkLoader"
        active: false
        x: holder.x - 8
        y: -8
        width: holder.width + 16
        height: frame.rowHeight + 16
        source: "FlashMark.qml"
    }

    Item {
        id: holder
        width: Theme.readingWidth(frame.width)
        x: (frame.width - width) / 2
    }
}
