pragma ComponentBehavior: Bound
import QtQuick
import Brinquell

// What a prompt row and an answer row share: the content (the bubble or the rendered Markdown,
// given as children, `contentHeight` high), the row's one set of actions, the icon bar below the
// content, the context menu (right button or the menu key) and the named accessibility actions.
// The whole row is the hover area that brings the bar to full strength.
// Properties, named as the transcript's roles: `rowId`, `messageId`, `date`, `isFavorite`,
// `isCollected`; and `highlight` (the search whose terms are marked, empty for none), `rowState`
// (RowViewState of the list), `actions` (RowActions of the list), `barIndent` (the bar's indent).
Item {
    id: row
    property string rowId
    property string messageId
    property var date
    property bool isFavorite: false
    property bool isCollected: false
    property string highlight
    property RowViewState rowState: null
    property RowActions actions: null
    property real contentHeight: 0
    property real barIndent: 0
    default property alias content: holder.data
    readonly property bool hovered: hover.hovered
    readonly property RowActionSet actionSet: set

    implicitHeight: row.contentHeight + Theme.spacingXS + bar.height

    HoverHandler { id: hover }
    Keys.onMenuPressed: row.openMenu()

    RowActionSet {
        id: set
        actions: row.actions
        rowId: row.rowId
        isFavorite: row.isFavorite
        isCollected: row.isCollected
    }

    // The menu is made on its first use: most rows never show it.
    function openMenu() {
        menuLoader.active = true
        var menu = menuLoader.item as RowContextMenu
        menu.parent = row
        menu.actionSet = set
        menu.popup()
    }

    Item {
        id: holder
        width: row.width
        height: row.contentHeight
    }

    RowActionBar {
        id: bar
        x: row.barIndent
        y: row.contentHeight + Theme.spacingXS
        actionSet: set
        dateText: row.actions !== null ? row.actions.dateText(row.date) : ""
        rowHovered: row.hovered
    }
    // Made only while assistive technology listens: most rows are never asked.
    Repeater {
        model: AccessibilityState.active ? 1 : 0
        delegate: RowAccessibleActions {
            actionSet: set
        }
    }
    Loader {
        id: menuLoader
        active: false
        source: "RowContextMenu.qml"
    }
    // Above the content; it takes the right button only, so selecting with the left one goes
    // through to it.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: row.openMenu()
    }
}
