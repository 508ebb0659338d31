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
    // A running text of the transcript (its styled role), written into the document as it is:
    // the edit then keeps plain text as its format and no text of its own, so that nothing it
    // does when it is made replaces the document. The other texts set `text`, rich.
    property var styled
    readonly property bool written: reading.styled !== undefined
    readonly property StyledTextWriter writer: StyledTextWriter {
        target: reading
        part: reading.styled
    }

    textFormat: reading.written ? TextEdit.PlainText : TextEdit.RichText
    wrapMode: TextEdit.Wrap
    readOnly: true
    selectByMouse: true
    color: Theme.primaryText
    selectionColor: Theme.selection
    selectedTextColor: Theme.primaryText
}
