import QtQuick
import QtQuick.Controls
import Brinquell

// A dialog's message: wrapped plain text as high as it needs up to `maximumHeight`, scrolled
// beyond that (a long message in a window on a small screen).
Flickable {
    id: box

    property alias text: label.text
    property real maximumHeight: 100000

    implicitWidth: label.implicitWidth
    implicitHeight: Math.min(label.implicitHeight, box.maximumHeight)
    contentWidth: width
    contentHeight: label.implicitHeight
    interactive: contentHeight > height
    clip: interactive
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ThemedScrollBar {}

    Label {
        id: label
        width: box.width
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.primaryText
        font: Theme.body
    }
}
