import QtQuick
import Brinquell

// The sidebar column of the main window: the sidebar screen, unless the window plugs another
// one into its slot (`content`).
Rectangle {
    id: column
    property Component content: null

    color: Theme.sidebar

    Loader {
        anchors.fill: parent
        sourceComponent: column.content !== null ? column.content : sidebarView
    }

    Component {
        id: sidebarView
        SidebarView {}
    }
}
