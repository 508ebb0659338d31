import QtQuick
import Brinquell

// A quote of an answer (or a part of a long one): a bar 3 wide along its side, then its text in
// the secondary colour.
BlockFrame {
    id: block
    required property var styled
    required property font font

    message: true
    matchText: quote.textItem
    contentHeight: quote.implicitHeight

    QuoteText {
        id: quote
        x: Theme.answerInset
        width: Theme.answerWidth(block.column.width)
        styled: block.styled
        font: block.font
        linkHandler: block.context !== null ? block.context.links : null
    }
}
