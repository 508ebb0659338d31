import QtQuick
import Brinquell

// A quote: a rounded bar 3 wide in the border colour, 10 before the text in the secondary colour.
Item {
    id: quote
    property string text
    // The transcript's styled text, in place of `text`.
    property var styled
    property font font
    property MarkdownText linkHandler: null
    readonly property alias textItem: quoteText

    implicitHeight: quoteText.height

    Rectangle {
        width: Theme.quoteBarWidth
        height: parent.height
        radius: Theme.radiusLine
        color: Theme.border
    }
    ReadingText {
        id: quoteText
        x: Theme.quoteTextX
        width: quote.width - x
        text: quote.text
        styled: quote.styled
        font: quote.font
        color: Theme.secondaryText
        linkHandler: quote.linkHandler
    }
}
