import QtQuick

// The brand mark at the size its container gives it: fewer details the smaller it is.
Item {
    id: mark
    readonly property real side: Math.min(width, height)
    readonly property string drawing: side < 30 ? "small" : (side < 56 ? "medium" : "full")

    Accessible.ignored: true

    Image {
        anchors.centerIn: parent
        width: mark.side
        height: mark.side
        source: "image://icon/mark." + mark.drawing
        // Qt multiplies the source size by the screen's pixel ratio itself.
        sourceSize.width: mark.side
        sourceSize.height: mark.side
        smooth: true
    }
}
