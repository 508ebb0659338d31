import QtQuick
import QtQuick.Controls
import Brinquell

// One row of the sidebar's list as a button: a click (or the list's keys) selects its
// conversation. Hover, press and the selection fill its background; while the list has the
// keyboard focus the row the keys are on carries the focus ring, and so does a row whose menu is open.
AbstractButton {
    id: entry
    required property int index
    required property string title
    required property string source
    required property string projectLine
    required property bool isAutomated
    required property bool isArchived
    required property bool inCollection
    required property bool hasHit
    required property string snippet
    required property string hitLine
    required property bool isSelected
    readonly property string conversationId: SidebarModel.idAt(index)
    // Set by the list while this row's menu is open.
    property bool menuOpen: false
    // The list has the keys and they are on this row: the selected one, or the current one
    // while the list shows no selected row.
    readonly property bool keysHere: entry.ListView.view !== null && entry.ListView.view.activeFocus
                                     && (entry.isSelected
                                         || (entry.ListView.isCurrentItem && SidebarModel.rowOf(SidebarModel.selectedId) < 0))

    width: ListView.view ? ListView.view.width : 0
    leftInset: Theme.spacingS
    rightInset: Theme.spacingS
    topInset: 1
    bottomInset: 1
    leftPadding: Theme.spacingL
    rightPadding: Theme.spacingL
    topPadding: Theme.spacingXS
    bottomPadding: Theme.spacingXS
    // The list is the one stop of the Tab chain; its rows follow the arrow keys.
    focusPolicy: Qt.NoFocus
    hoverEnabled: true

    Accessible.name: title
    Accessible.selected: isSelected

    ListView.onReused: entry.menuOpen = false

    function setMenuOpen(open: bool) { entry.menuOpen = open }

    background: Rectangle {
        radius: Theme.radiusM
        color: entry.isSelected ? Theme.selection
                                : entry.down ? Theme.pressedFill
                                : entry.hovered || entry.menuOpen ? Theme.hoverFill : "transparent"
        border.width: entry.menuOpen || entry.keysHere ? Theme.focusWidth : 0
        border.color: Theme.focusRing
    }

    contentItem: ConversationRow {
        title: entry.title
        source: entry.source
        projectLine: entry.projectLine
        isAutomated: entry.isAutomated
        isArchived: entry.isArchived
        inCollection: entry.inCollection
        hasHit: entry.hasHit
        snippet: entry.snippet
        hitLine: entry.hitLine
    }

    // The clicked row's list takes the keys, so that Up and Down go on from it.
    onClicked: {
        SidebarModel.select(entry.conversationId)
        if (entry.ListView.view) entry.ListView.view.forceActiveFocus(Qt.MouseFocusReason)
    }
}
