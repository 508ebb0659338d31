import QtQuick
import Brinquell

// A bundled symbol in the caller's colour, drawn at the screen's pixel density.
// The source size is the logical size: Qt asks the provider for that size times the screen's
// pixel ratio and gives the image that ratio, so the drawing is sharp and its natural size,
// which a layout gives it, is its set size at any scale.
Image {
    id: icon
    property string name
    property color color: Theme.primaryText
    property real size: Theme.iconL

    width: size
    height: size
    source: name.length > 0 ? "image://icon/" + name + "/" + String(color).substring(1) : ""
    sourceSize.width: size
    sourceSize.height: size
    fillMode: Image.PreserveAspectFit
    smooth: true
}
