import QtQuick

// The slice of a rounded box that one block of the transcript's list shows (a bubble, a code
// box, a table's outline, the mark of a jumped-to row): the box's upper corners only on its first
// block, its lower ones only on its last. Between, the box runs on past the block's edges and is
// cut there, so that the slices of one box join without a seam. What is drawn fills `box`.
Item {
    id: slice
    property bool first: true
    property bool last: true
    // The box's corner radius: how far it runs on past a block's edge.
    property real radius: 0
    default property alias content: box.data
    readonly property alias box: box

    clip: !slice.first || !slice.last

    Item {
        id: box
        y: slice.first ? 0 : -slice.radius - 1
        width: slice.width
        height: slice.height - y + (slice.last ? 0 : slice.radius + 1)
    }
}
