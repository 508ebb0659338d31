pragma ComponentBehavior: Bound
import QtQuick
import Brinquell

// The text of a prompt: inline Markdown with the search terms marked and its line breaks kept,
// 3 apart. A long text is styled off the main thread and laid out in parts, so that a pasted
// line of a megabyte never holds up the window; every part copies as what it shows, and a part
// far from the visible part of the list (`viewport`) keeps its size but draws nothing.
Item {
    id: prompt
    property string text
    // The search whose terms are marked; empty for none.
    property alias highlight: parts.highlight
    property MarkdownText inlineStyle: null
    property Flickable viewport: null

    // A long text reaches the model once the prompt is made: styled once, not again for each
    // property set after it.
    property bool made: false
    Component.onCompleted: prompt.made = true
    MarkdownBlockModel {
        id: parts
        text: prompt.made || prompt.text.length < 65536 ? prompt.text : ""
        inlineOnly: true
        inlineStyle: prompt.inlineStyle
    }
    // The text leaves its line spacing under its last line too; the prompt gives that back.
    implicitHeight: {
        for (var i = lines.count - 1; i >= 0; --i) {
            var last = lines.itemAt(i) as PromptPart
            if (last !== null && !last.leaving) return Math.max(0, column.implicitHeight - last.lineSpacing)
        }
        return 0
    }

    Column {
        id: column
        width: prompt.width
        Repeater {
            id: lines
            model: parts
            delegate: PromptPart {
                required property string styledText
                required lineSpacing
                required leaving
                width: column.width
                text: styledText
                inlineStyle: prompt.inlineStyle
                viewport: prompt.viewport
            }
        }
    }
}
