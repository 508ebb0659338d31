import QtQuick
import Brinquell

// A bundled symbol in the caller's colour, drawn at the screen's pixel density.
Image {
    id: icon
    property string name
    property color color: Theme.primaryText
    property real size: Theme.iconL

    width: size
    height: size
    source: name.length > 0 ? "image://icon/" + name + "/" + String(color).substring(1) : ""
    sourceSize.width: size * Screen.devicePixelRatio
    sourceSize.height: size * Screen.devicePixelRatio
    fillMode: Image.PreserveAspectFit
    smooth: true
}
