pragma ComponentBehavior: Bound
import QtQuick
import Brinquell

// The renderer of Markdown outside the transcript (a favourite card, a handover preview): the
// blocks of `text` stacked at the leading edge, 10 apart. Reading and styling happen off the main
// thread in the block model; a long text arrives in slices. Copy buttons keep "Kopiert" in
// `rowState` under `rowId`, so that a list that recycles its rows shows it on the right row;
// without a row state the view keeps its own.
Column {
    id: view
    property string text
    // The search whose terms are marked; empty for none.
    property alias highlight: blocks.highlight
    // The size of running text in logical pixels, and whether it is set with serifs.
    property real fontSize: Settings.fontSize
    property bool serif: Settings.serifFont
    property RowViewState rowState: null
    property string rowId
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
    MarkdownBlockModel {
        id: blocks
        text: view.text
        readingFont: Theme.readingFontAt(view.fontSize, view.serif)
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
            required font
            required topPadding
            required tableSlice
            required part
            required parts
            required rightToLeft
            required lineSpacing
            required property bool leaving

            position: index
            // A block of the former text, on its way out, takes no room.
            visible: !leaving
            width: view.width
            rowState: view.rowState !== null ? view.rowState : ownState
            rowId: view.rowId
            linkHandler: markdownStyle
        }
    }
}
