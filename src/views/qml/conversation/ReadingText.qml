import QtQuick
import Brinquell

// Running text: styled rich text, wrapped, selectable with the mouse and copyable with the
// keyboard, in the font its view gives (the transcript's, a card's, a document's).
TextEdit {
    id: reading
    // The extra space between lines that the styled text asks for.
    property real lineSpacing: 0
    // Opens the links the reader clicks; none are opened without it.
    property MarkdownText linkHandler: null

    function openLink(link: string) {
        if (reading.linkHandler !== null)
            reading.linkHandler.openLink(link)
    }
    Component.onCompleted: reading.linkActivated.connect(reading.openLink)
    // Its text is one part of a block: drawn whole, once.
    readonly property WholeTextRendering wholeText: WholeTextRendering {
        target: reading
    }

    textFormat: TextEdit.RichText
    wrapMode: TextEdit.Wrap
    readOnly: true
    selectByMouse: true
    color: Theme.primaryText
    selectionColor: Theme.selection
    selectedTextColor: Theme.primaryText
}
