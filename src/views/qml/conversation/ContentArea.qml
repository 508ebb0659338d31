import QtQuick
import QtQuick.Controls
import Brinquell

// The content of an attachment or the output of a tool call: selectable code-font text on the
// code background, no higher than `maxHeight`, scrolling inside itself beyond that.
// Properties: `text`, `maxHeight`. A long text is written a part of whole lines per turn of the
// event loop (PacedText), so that thousands of lines of output do not hold up the window.
Rectangle {
    id: area
    property string text
    property real maxHeight: 260
    readonly property alias textItem: contentText

    implicitHeight: Math.min(area.maxHeight, contentText.implicitHeight + 2 * Theme.spacingS)
    radius: Theme.spacingS
    color: Theme.codeBackground
    clip: true

    PacedText {
        target: contentText
        text: area.text
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: contentText.implicitHeight + 2 * Theme.spacingS
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        clip: true
        ScrollBar.vertical: ThemedScrollBar {}

        TextEdit {
            id: contentText
            objectName: "contentText"
            x: Theme.spacingS
            y: Theme.spacingS
            width: scroller.width - 2 * Theme.spacingS
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            readOnly: true
            selectByMouse: true
            font: Theme.outputCode
            color: Theme.primaryText
            selectionColor: Theme.selection
            selectedTextColor: Theme.primaryText
        }
    }
}
