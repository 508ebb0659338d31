import QtQuick
import QtQuick.Controls
import Brinquell

// A window's content that is made for at least `leastWidth` × `leastHeight`: it fills the
// window, and where the window is smaller (a screen with less room) it keeps that size and
// scrolls with its scroll bars; the focused control is brought into view
// by the window (FocusKeeper). It never takes a drag, which belongs to the content.
Flickable {
    id: page

    property real leastWidth: 0
    property real leastHeight: 0

    contentWidth: Math.max(page.width, page.leastWidth)
    contentHeight: Math.max(page.height, page.leastHeight)
    interactive: false
    clip: contentWidth > width || contentHeight > height
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ThemedScrollBar {
        objectName: "pageScrollBarV"
    }
    ScrollBar.horizontal: ThemedScrollBar {
        objectName: "pageScrollBarH"
        orientation: Qt.Horizontal
    }
}
