pragma ComponentBehavior: Bound
import QtQuick
import Brinquell

// The view of one Markdown block of a MarkdownView, chosen by its kind. Fonts, sizes and paddings
// come from the block model; the Markdown view hands over the block's roles. The transcript shows
// the same views, each as a row of its own list.
Item {
    id: block
    // Where the block stands in the list: the first part of a long code block names it.
    property int position: 0
    property int kind: BlockKind.Paragraph
    property string styledText
    property string plainText
    property string label
    property string marker
    property real indent: 0
    property font font
    property real topPadding: 0
    property var tableSlice
    property int part: 0
    property int parts: 1
    property bool rightToLeft: false
    // The styled text's extra line spacing, which it also leaves under its last line: the last
    // part of a block gives that back, so blocks stay 10 apart.
    property real lineSpacing: 0
    // The space to the block before; none between the parts of one block.
    readonly property real gap: position > 0 && part === 0 ? 10 : 0

    property RowViewState rowState: null
    property string rowId
    property MarkdownText linkHandler: null

    implicitHeight: content.y + content.height + (kind === BlockKind.Rule ? topPadding : 0)
                    - (part === parts - 1 ? lineSpacing : 0)

    // One repeater per kind of view; only the one of this block's kind makes its view. (A Loader
    // cannot make components that are bound to this file.)
    Column {
        id: content
        y: block.gap + block.topPadding
        width: block.width

        Repeater {
            model: block.kind === BlockKind.Heading || block.kind === BlockKind.Paragraph ? 1 : 0
            delegate: ReadingText {
                width: content.width
                text: block.styledText
                font: block.font
                lineSpacing: block.lineSpacing
                linkHandler: block.linkHandler
            }
        }
        Repeater {
            model: block.kind === BlockKind.ListItem ? 1 : 0
            delegate: ListItemText {
                width: content.width
                text: block.styledText
                font: block.font
                lineSpacing: block.lineSpacing
                marker: block.marker
                showsMarker: block.part === 0
                indent: block.indent
                rightToLeft: block.rightToLeft
                linkHandler: block.linkHandler
            }
        }
        Repeater {
            model: block.kind === BlockKind.Quote ? 1 : 0
            delegate: QuoteText {
                width: content.width
                text: block.styledText
                font: block.font
                linkHandler: block.linkHandler
            }
        }
        Repeater {
            model: block.kind === BlockKind.Code ? 1 : 0
            delegate: CodeBlockView {
                width: content.width
                label: block.label
                code: block.plainText
                styledCode: block.styledText
                first: block.part === 0
                last: block.part === block.parts - 1
                rowState: block.rowState
                stateKey: block.rowId + "/code/" + (block.position - block.part)
            }
        }
        Repeater {
            model: block.kind === BlockKind.Table ? 1 : 0
            delegate: TableBlockView {
                width: Math.min(implicitWidth, content.width)
                slice: block.tableSlice
                first: block.part === 0
                last: block.part === block.parts - 1
                rowState: block.rowState
                stateKey: block.rowId + "/table/" + (block.position - block.part)
            }
        }
        Repeater {
            model: block.kind === BlockKind.Rule ? 1 : 0
            delegate: Rectangle {
                width: content.width
                height: 1
                color: Theme.border
            }
        }
        Repeater {
            model: block.kind === BlockKind.Tag ? 1 : 0
            delegate: TagLine {
                width: content.width
                text: block.styledText
            }
        }
    }
}
