import QtQuick
import Brinquell

// Running text of a transcript: styled rich text at the reading size, wrapped, selectable with
// the mouse and copyable with the keyboard.
TextEdit {
    id: reading
    property bool serif: false
    // The size in logical pixels; the body size unless the block says otherwise (the theme
    // keeps point sizes at three quarters of the pixel size).
    property real pixelSize: Theme.body.pointSize / Theme.pointsPerPixel
    property int weight: Font.Normal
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
    font.family: serif ? Theme.reading.family : Theme.body.family
    font.pixelSize: pixelSize
    font.weight: weight
    color: Theme.primaryText
    selectionColor: Theme.selection
    selectedTextColor: Theme.primaryText
}
