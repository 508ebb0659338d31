import QtQuick
import QtQuick.Controls
import Brinquell

// The content of an attachment or the output of a tool call: selectable code-font text on the
// code background, no higher than `maxHeight`, scrolling inside itself beyond that.
// Properties: `text`, `maxHeight`. A long text is laid out a part per turn of the event loop
// (whole lines, about kPartChars each), so that thousands of lines of output do not hold up the
// window; the parts join to exactly `text`.
Rectangle {
    id: area
    property string text
    property real maxHeight: 260
    readonly property alias textItem: contentText
    readonly property int kPartChars: 4000
    // How much of `text` the view holds so far.
    property int shown: 0

    onTextChanged: area.restart()
    Component.onCompleted: area.restart()

    // The end of the part that starts at `from`: after the first line break past the budget.
    function partEnd(from: int): int {
        if (area.text.length - from <= area.kPartChars)
            return area.text.length
        var lineEnd = area.text.indexOf("\n", from + area.kPartChars)
        return lineEnd < 0 ? area.text.length : lineEnd + 1
    }
    function restart() {
        var end = area.partEnd(0)
        contentText.text = area.text.substring(0, end)
        area.shown = end
        nextPart.running = area.shown < area.text.length
    }
    function appendPart() {
        var end = area.partEnd(area.shown)
        contentText.insert(contentText.length, area.text.substring(area.shown, end))
        area.shown = end
        nextPart.running = area.shown < area.text.length
    }

    Timer {
        id: nextPart
        interval: 0
        repeat: false
        onTriggered: area.appendPart()
    }

    implicitHeight: Math.min(area.maxHeight, contentText.implicitHeight + 2 * Theme.spacingS)
    radius: Theme.spacingS
    color: Theme.codeBackground
    clip: true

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
