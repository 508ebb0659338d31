pragma ComponentBehavior: Bound
import QtQuick
import Brinquell

// The text of a prompt: inline Markdown with the search terms marked and its line breaks kept,
// 3 apart. A long text is styled off the main thread and laid out in parts, so that a pasted
// line of a megabyte never holds up the window; every part copies as what it shows.
Item {
    id: prompt
    property alias text: parts.text
    // The search whose terms are marked; empty for none.
    property alias highlight: parts.highlight
    property MarkdownText inlineStyle: null

    MarkdownBlockModel {
        id: parts
        inlineOnly: true
        inlineStyle: prompt.inlineStyle
    }
    // The text leaves its line spacing under its last line too; the prompt gives that back.
    implicitHeight: Math.max(0, column.implicitHeight - (lines.count > 0 ? (lines.itemAt(lines.count - 1) as ReadingText).lineSpacing : 0))

    Column {
        id: column
        width: prompt.width
        Repeater {
            id: lines
            model: parts
            delegate: ReadingText {
                required property string styledText
                required lineSpacing
                objectName: "promptText"
                width: column.width
                text: styledText
                pixelSize: Theme.prompt.pointSize / Theme.pointsPerPixel
                linkHandler: prompt.inlineStyle
            }
        }
    }
}
