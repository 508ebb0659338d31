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
    Keys.onMenuPressed: row.openMenu()

    // The menu is made on its first use: most rows never show it.
    function openMenu() {
        menuLoader.active = true
        var menu = menuLoader.item as RowContextMenu
        // Set on each opening: a reused row may show another message by now.
        menu.parent = row
        menu.actions = row.actions
        menu.rowId = row.rowId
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
    Loader {
        id: menuLoader
        active: false
        source: "RowContextMenu.qml"
    }
    // Above the texts; it takes the right button only, so selecting with the left one goes
    // through to them.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: row.openMenu()
    }
}
