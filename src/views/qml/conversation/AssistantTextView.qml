import QtQuick
import Brinquell

// One text block of an answer: the rendered Markdown, selectable, and the row's icon bar below
// it; the context menu and the named accessibility actions carry the same three actions
// (MessageRow). Property besides MessageRow's: `text`; `serif` and `fontSize` follow the
// settings.
MessageRow {
    id: row
    property string text
    property alias serif: markdown.serif
    property alias fontSize: markdown.fontSize
    readonly property alias markdown: markdown
    property alias viewport: markdown.viewport

    contentHeight: markdown.implicitHeight

    MarkdownView {
        id: markdown
        objectName: "answerMarkdown"
        x: 2
        width: row.width - 4
        text: row.text
        highlight: row.highlight
        rowState: row.rowState
        rowId: row.rowId
    }
}
