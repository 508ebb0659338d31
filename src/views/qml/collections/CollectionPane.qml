import QtQuick
import Brinquell

// The collection pane at the window's trailing edge (shown while AppState.showCollection):
// the collection panel behind a hairline.
Rectangle {
    color: Theme.sidebar

    Rectangle {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 1
        color: Theme.border
    }

    CollectionPanel {
        anchors.fill: parent
        anchors.leftMargin: 1
    }
}
