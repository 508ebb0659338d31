import QtQuick
import Brinquell

// The sidebar column of the main window, on the sidebar's ground.
Rectangle {
    color: Theme.sidebar

    SidebarView {
        anchors.fill: parent
    }
}
