pragma ComponentBehavior: Bound
import QtQuick
import Brinquell

// The one renderer of Markdown: the blocks of `text` stacked at the leading edge, 10 apart.
// Reading and styling happen off the main thread in the block model; a long text arrives in
// slices. Copy buttons keep "Kopiert" in `rowState` under `rowId`, so that a list that recycles
// its rows shows it on the right row; without a row state the view keeps its own.
Column {
    id: view
    property string text
    // The search whose terms are marked; empty for none.
    property alias highlight: blocks.highlight
    property alias fontSize: blocks.fontSize
    property bool serif: Settings.serifFont
    property RowViewState rowState: null
    property string rowId
    // The transcript's list, when the view is one of its rows: blocks far from its visible part
    // draw nothing.
    property Flickable viewport: null
    readonly property bool ready: blocks.ready

    // Blocks stand 10 apart; the parts of one long block follow each other without a gap (the
    // block view adds the space above its first part).
    spacing: 0

    MarkdownText {
        id: markdownStyle
        codeBackground: Theme.codeBackground
        highlight: Theme.highlight
        linkColor: Theme.accent
        monoFamily: Theme.code.family
        bodyFamily: Theme.body.family
        borderColor: Theme.border
    }
    RowViewState {
        id: ownState
    }
    // A long text reaches the model once the view is made, so that the model styles it once and
    // not again for each of the style's properties as they are set (a megabyte text is taken
    // apart and looked up each time).
    property bool made: false
    Component.onCompleted: view.made = true
    MarkdownBlockModel {
        id: blocks
        text: view.made || view.text.length < 65536 ? view.text : ""
        fontSize: Settings.fontSize
        inlineStyle: markdownStyle
    }

    Repeater {
        model: blocks
        delegate: MarkdownBlock {
            required property int index
            required kind
            required styledText
            required plainText
            required label
            required marker
            required indent
            required textSize
            required topPadding
            required tableSlice
            required tableWidth
            required part
            required parts
            required rightToLeft
            required lineSpacing
            required headerEnd
            required property bool leaving

            position: index
            // A block of the former text, on its way out, takes no room.
            visible: !leaving
            width: view.width
            serif: view.serif
            rowState: view.rowState !== null ? view.rowState : ownState
            rowId: view.rowId
            inlineStyle: markdownStyle
            viewport: view.viewport
        }
    }
}
