import QtQuick
import Brinquell

// One text block of an answer: the rendered Markdown, selectable, and the row's icon bar below
// it; the context menu and the named accessibility actions carry the same three actions.
// Properties, named as the transcript's roles: `rowId`, `messageId`, `text`, `date`; and
// `highlight` (the search whose terms are marked, empty for none), `rowState` (RowViewState of
// the list), `actions` (RowActions of the list). `serif` and `fontSize` follow the settings.
Item {
    id: row
    property string rowId
    property string messageId
    property string text
    property var date
    property string highlight
    property RowViewState rowState: null
    property RowActions actions: null
    property alias serif: markdown.serif
    property alias fontSize: markdown.fontSize
    readonly property alias markdown: markdown
    readonly property bool hovered: hover.hovered

    implicitHeight: column.implicitHeight

    HoverHandler { id: hover }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: row.openMenu()
    }
    Keys.onMenuPressed: row.openMenu()

    function openMenu() {
        menu.popup()
    }

    Column {
        id: column
        width: row.width
        spacing: Theme.spacingXS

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
        RowActionBar {
            actions: row.actions
            rowId: row.rowId
            date: row.date
            rowHovered: row.hovered
        }
    }
    RowAccessibleActions {
        actions: row.actions
        rowId: row.rowId
    }
    RowContextMenu {
        id: menu
        actions: row.actions
        rowId: row.rowId
    }
}
