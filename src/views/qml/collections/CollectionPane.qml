import QtQuick
import Brinquell

// The collection pane at the window's trailing edge (shown while AppState.showCollection):
// the collection panel, or what the window plugs in as `content`.
Rectangle {
    id: pane
    property Component content: null

    color: Theme.sidebar

    Rectangle {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 1
        color: Theme.border
    }

    Loader {
        anchors.fill: parent
        anchors.leftMargin: 1
        sourceComponent: pane.content !== null ? pane.content : panel
    }

    Component {
        id: panel
        CollectionPanel {}
    }
}
