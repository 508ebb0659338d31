import QtQuick
import Brinquell

// A fenced code block: the language label and the copy button above the code, which keeps its
// lines unwrapped and scrolls sideways. A long block comes in parts that join into one framed
// box: only the first carries the header and the box's upper corners, only the last its lower
// ones; every part copies the whole code. "Kopiert" lives in the row state under `stateKey`, so
// a recycled delegate shows it for the right block.
Item {
    id: box
    property string label
    // The code the copy button copies; from the transcript's block when there is one.
    property string code
    property string styledCode
    // The part is one line too long to lay out whole: the transcript's block shows it a window
    // of columns at a time (CodeLineWindow), placed where they stand in the line.
    property bool wide: false
    property TranscriptModel transcript: null
    property int blockIndex: -1
    property bool first: true
    property bool last: true
    property RowViewState rowState
    property string stateKey
    // Where the search's current match stands in its line (a point: left and right, from the
    // line's start); anything else when the part does not show it. The code area scrolls
    // sideways to put it in the middle.
    property var matchSpan
    readonly property alias codeItem: codeText

    implicitHeight: codeArea.y + codeArea.height
    clip: true

    RowViewStateEntry {
        id: entry
        store: box.rowState
        key: box.stateKey
    }

    // The box's part: the rounded frame reaches past the part where another part goes on.
    BoxSlice {
        width: box.width
        height: box.height
        first: box.first
        last: box.last
        radius: Theme.radiusL
        Rectangle {
            anchors.fill: parent
            color: Theme.codeBackground
            radius: Theme.radiusL
            border.width: 1
            border.color: Theme.border
        }
    }

    // The header: 12 in from either side, 7 above and below. A long label is cut before the
    // copy button.
    Item {
        id: header
        width: parent.width
        height: box.first ? copyButton.implicitHeight + 2 * 7 : 0
        visible: box.first
        Text {
            objectName: "codeLabel"
            anchors.left: parent.left
            anchors.leftMargin: Theme.spacingM
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, copyButton.x - Theme.spacingS - x)
            text: box.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.secondaryText
            font.family: Theme.subheadline.family
            font.pointSize: Theme.subheadline.pointSize
            font.weight: Font.Medium
        }
        PlainButton {
            id: copyButton
            objectName: "copyButton"
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacingM
            anchors.verticalCenter: parent.verticalCenter
            iconName: entry.copied ? "checkmark" : "doc.on.doc"
            text: entry.copied ? qsTr("Kopiert") : qsTr("Kopieren")
            onClicked: entry.copy(box.transcript !== null ? box.transcript.codeText(box.blockIndex) : box.code)
        }
    }

    Rectangle {
        id: headerRule
        y: header.height
        width: parent.width
        height: box.first ? 1 : 0
        visible: box.first
        color: Theme.border
        opacity: 0.5
    }

    // The parts of one block follow each other without a gap: 12 above the first part's code
    // and below the last one's. The flickable only takes the reader's sideways moves; the text
    // is placed by its scroll, beside it, so that a line millions of pixels long is never placed
    // that far out.
    Item {
        id: codeArea
        y: headerRule.y + headerRule.height
        width: parent.width
        height: codeText.implicitHeight + (box.first ? Theme.spacingM : 0) + (box.last ? Theme.spacingM : 0)
        clip: true

        Flickable {
            id: scroller
            objectName: "codeScroller"
            anchors.fill: parent
            contentWidth: (box.wide ? lineWindow.lineWidth : codeText.implicitWidth) + 2 * Theme.spacingM
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentWidth > width
        }
        SidewaysMatch {
            flickable: scroller
            span: box.matchSpan
            inset: Theme.spacingM
        }
        CodeLineWindow {
            id: lineWindow
            transcript: box.transcript
            block: box.blockIndex
            active: box.wide
            viewX: Math.max(0, scroller.contentX - Theme.spacingM)
            viewWidth: scroller.width
        }

        TextEdit {
            id: codeText
            objectName: "codeText"
            x: Theme.spacingM + (box.wide ? lineWindow.x : 0) - scroller.contentX
            y: box.first ? Theme.spacingM : 0
            text: box.wide ? lineWindow.text : box.styledCode
            textFormat: TextEdit.RichText
            wrapMode: TextEdit.NoWrap
            readOnly: true
            selectByMouse: true
            persistentSelection: false
            font: Theme.blockCode
            color: Theme.primaryText
            selectionColor: Theme.selection
            selectedTextColor: Theme.primaryText

            // One part of a code block, or a window of a wide line: drawn whole, once.
            readonly property WholeTextRendering wholeText: WholeTextRendering {
                target: codeText
            }
        }
    }
}
