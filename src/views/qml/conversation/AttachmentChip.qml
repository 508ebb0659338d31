import QtQuick
import QtQuick.Controls
import Brinquell

// One attachment of a prompt: a chip with its name that, when the attachment has content, opens
// a scrolling area with the content below it. Whether it is open lives in the row state under
// `stateKey`, so that a recycled row shows the chip as the reader left it.
Column {
    id: chip
    property string name
    property string content
    // An attachment may come without content (absent, as opposed to empty text).
    property bool hasContent: content.length > 0
    property RowViewState rowState: null
    property string stateKey
    // The highest the content area grows before it scrolls.
    property real maxContentHeight: 260
    readonly property bool expanded: chip.hasContent && entry.expanded

    spacing: 6

    RowViewStateEntry {
        id: entry
        store: chip.rowState
        key: chip.stateKey
    }

    ChipButton {
        objectName: "attachmentChip"
        text: chip.name
        iconName: chip.name === "Bild" ? "photo" : "doc"
        opens: chip.hasContent
        open: chip.expanded
        onClicked: {
            if (chip.hasContent)
                entry.toggle()
        }
    }

    Rectangle {
        objectName: "attachmentContent"
        visible: chip.expanded
        width: chip.width
        height: visible ? Math.min(chip.maxContentHeight, contentText.implicitHeight + 2 * Theme.spacingS) : 0
        radius: Theme.spacingS
        color: Theme.codeBackground
        clip: true

        Flickable {
            id: contentScroller
            anchors.fill: parent
            contentWidth: width
            contentHeight: contentText.implicitHeight + 2 * Theme.spacingS
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ThemedScrollBar {}

            TextEdit {
                id: contentText
                x: Theme.spacingS
                y: Theme.spacingS
                width: contentScroller.width - 2 * Theme.spacingS
                text: chip.expanded ? chip.content : ""
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                readOnly: true
                selectByMouse: true
                font: Theme.code
                color: Theme.primaryText
                selectionColor: Theme.selection
                selectedTextColor: Theme.primaryText
            }
        }
    }
}
