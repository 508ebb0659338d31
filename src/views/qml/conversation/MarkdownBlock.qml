pragma ComponentBehavior: Bound
import QtQuick
import Brinquell

// The view of one Markdown block, chosen by its kind. Sizes and paddings come from the model;
// the Markdown view hands over the block's roles.
Item {
    id: block
    // Where the block stands in the list: the first part of a long code block names it.
    property int position: 0
    property int kind: MarkdownBlockModel.Paragraph
    property string styledText
    property string plainText
    property string label
    property string marker
    property real indent: 0
    property real textSize: 0
    property real topPadding: 0
    property var tableSlice
    property real tableWidth: 0
    property int part: 0
    property int parts: 1
    property bool rightToLeft: false
    // The styled text's extra line spacing, which it also leaves under its last line: the last
    // part of a block gives that back, so blocks stay 10 apart.
    property real lineSpacing: 0
    property int headerEnd: 0
    // The space to the block before; none between the parts of one block.
    readonly property real gap: position > 0 && part === 0 ? 10 : 0

    property bool serif: false
    property RowViewState rowState: null
    property string rowId
    property MarkdownText inlineStyle: null
    // The transcript's list: far from its visible part the block draws nothing.
    property Flickable viewport: null

    // Far from the visible part of the list the content leaves the scene; its size follows from
    // bindings alone, so that it stays right while it is out.
    ViewportProximity {
        item: block
        viewport: block.viewport
        content: content
    }

    implicitHeight: content.y + content.height + (kind === MarkdownBlockModel.Rule ? topPadding : 0)
                    - (part === parts - 1 ? lineSpacing : 0)

    // One repeater per kind of view; only the one of this block's kind makes its view. (A Loader
    // cannot make components that are bound to this file.)
    Item {
        id: content
        y: block.gap + block.topPadding
        width: block.width
        height: childrenRect.height

        Repeater {
            model: block.kind === MarkdownBlockModel.Heading ? 1 : 0
            delegate: ReadingText {
                width: content.width
                text: block.styledText
                serif: block.serif
                pixelSize: block.textSize
                weight: Font.DemiBold
                linkHandler: block.inlineStyle
            }
        }
        Repeater {
            model: block.kind === MarkdownBlockModel.Paragraph ? 1 : 0
            delegate: ReadingText {
                width: content.width
                text: block.styledText
                serif: block.serif
                pixelSize: block.textSize
                linkHandler: block.inlineStyle
            }
        }
        Repeater {
            model: block.kind === MarkdownBlockModel.ListItem ? 1 : 0
            delegate: Item {
                id: listItem
                // Deep nesting stops short of squeezing the text: at most half the width in.
                readonly property real inset: Math.min(block.indent, content.width / 2)
                width: content.width
                implicitHeight: itemText.height
                // Text that runs from the right has its marker on the right, standing in from there.
                Text {
                    id: markerText
                    objectName: "listMarker"
                    x: block.rightToLeft ? listItem.width - listItem.inset - width : listItem.inset
                    width: Math.max(14, implicitWidth)
                    text: block.marker
                    textFormat: Text.PlainText
                    horizontalAlignment: block.rightToLeft ? Text.AlignLeft : Text.AlignRight
                    color: Theme.secondaryText
                    font.family: itemText.font.family
                    font.pixelSize: block.textSize
                }
                ReadingText {
                    id: itemText
                    objectName: "listText"
                    x: block.rightToLeft ? 0 : markerText.x + markerText.width + Theme.spacingS
                    width: block.rightToLeft ? markerText.x - Theme.spacingS : listItem.width - x
                    text: block.styledText
                    serif: block.serif
                    pixelSize: block.textSize
                    linkHandler: block.inlineStyle
                }
            }
        }
        Repeater {
            model: block.kind === MarkdownBlockModel.Quote ? 1 : 0
            delegate: Item {
                width: content.width
                implicitHeight: quoteText.height
                Rectangle {
                    width: 3
                    height: parent.height
                    radius: Theme.radiusLine
                    color: Theme.border
                }
                ReadingText {
                    id: quoteText
                    x: 3 + 10
                    width: parent.width - x
                    text: block.styledText
                    serif: block.serif
                    pixelSize: block.textSize
                    color: Theme.secondaryText
                linkHandler: block.inlineStyle
                }
            }
        }
        Repeater {
            model: block.kind === MarkdownBlockModel.Code ? 1 : 0
            delegate: CodeBlockView {
                width: content.width
                label: block.label
                code: block.plainText
                styledCode: block.styledText
                first: block.part === 0
                rowState: block.rowState
                stateKey: block.rowId + "/code/" + (block.position - block.part)
            }
        }
        Repeater {
            model: block.kind === MarkdownBlockModel.Table ? 1 : 0
            delegate: TableBlockView {
                width: Math.min(implicitWidth, content.width)
                slice: block.tableSlice
                tableWidth: block.tableWidth
                headerEnd: block.headerEnd
                first: block.part === 0
                last: block.part === block.parts - 1
                rowState: block.rowState
                stateKey: block.rowId + "/table/" + (block.position - block.part)
            }
        }
        Repeater {
            model: block.kind === MarkdownBlockModel.Rule ? 1 : 0
            delegate: Item {
                width: content.width
                implicitHeight: 1
                Rectangle {
                    width: parent.width
                    height: 1
                    color: Theme.border
                }
            }
        }
        Repeater {
            model: block.kind === MarkdownBlockModel.Tag ? 1 : 0
            delegate: Text {
                width: content.width
                objectName: "tagLine"
                text: block.styledText
                textFormat: Text.PlainText
                color: Theme.accent
                font.family: Theme.code.family
                font.pointSize: Theme.footnote.pointSize
                font.weight: Font.DemiBold
                font.letterSpacing: 1
            }
        }
    }
}
