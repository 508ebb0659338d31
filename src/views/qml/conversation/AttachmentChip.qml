import QtQuick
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

    ContentArea {
        objectName: "attachmentContent"
        visible: chip.expanded
        width: chip.width
        maxHeight: chip.maxContentHeight
        text: chip.expanded ? chip.content : ""
    }
}
