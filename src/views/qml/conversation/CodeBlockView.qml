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
    property string code
    property string styledCode
    property bool first: true
    property bool last: true
    property RowViewState rowState
    property string stateKey
    readonly property alias codeItem: codeText

    implicitHeight: scroller.y + scroller.height
    clip: true

    RowViewStateEntry {
        id: entry
        store: box.rowState
        key: box.stateKey
    }

    // The box's part: the rounded frame reaches past the part where another part goes on.
    Rectangle {
        y: box.first ? 0 : -radius
        width: box.width
        height: box.height + (box.first ? 0 : radius) + (box.last ? 0 : radius)
        color: Theme.codeBackground
        radius: Theme.radiusL
        border.width: 1
        border.color: Theme.border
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
            onClicked: entry.copy(box.code)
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
    // and below the last one's.
    Flickable {
        id: scroller
        y: headerRule.y + headerRule.height
        width: parent.width
        height: codeText.implicitHeight + (box.first ? Theme.spacingM : 0) + (box.last ? Theme.spacingM : 0)
        contentWidth: codeText.implicitWidth + 2 * Theme.spacingM
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width
        clip: true

        TextEdit {
            id: codeText
            objectName: "codeText"
            x: Theme.spacingM
            y: box.first ? Theme.spacingM : 0
            text: box.styledCode
            textFormat: TextEdit.RichText
            wrapMode: TextEdit.NoWrap
            readOnly: true
            selectByMouse: true
            persistentSelection: false
            font: Theme.blockCode
            color: Theme.primaryText
            selectionColor: Theme.selection
            selectedTextColor: Theme.primaryText

            // One part of a code block: drawn whole, once.
            readonly property WholeTextRendering wholeText: WholeTextRendering {
                target: codeText
            }
        }
    }
}
