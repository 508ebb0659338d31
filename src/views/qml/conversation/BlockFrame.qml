import QtQuick
import Brinquell

// One row of the transcript's list: a block of a transcript row (a paragraph or a part of one, a
// code part, a table slice, a prompt's text part, a tool group, an action bar...) placed in the
// reading column, under the room above it inside its row and over the room below it to the next
// row. The column is at most 780 wide, 32 in from either side and centred. Every block of a row
// shows the row's mark when it was jumped to (its slice of it), counts as the row under the
// pointer (the row's bar shows at full strength), and, for a message row, opens the row's context
// menu with the right button or the menu key. A block that shows nothing (a tool group while tool
// rows are hidden) takes no room at all. The content is the frame's child, `contentHeight` high.
TranscriptBlockItem {
    id: frame
    required property string rowId
    required property bool firstOfRow
    required property bool lastOfRow
    required property real spaceAbove
    required property real spaceBelow
    required property bool isFavorite
    required property bool isCollected
    // Where the search's current match starts in the block's text (UTF-16); -1 when the block
    // does not show it. The view puts that line of `matchText` in the middle.
    required matchOffset
    property TranscriptContext context: null
    // The block belongs to a message row (a prompt or an answer's text).
    property bool message: false
    property bool shown: true
    property real contentHeight: 0
    default property alias blockContent: holder.data
    readonly property alias column: holder
    // The block without the room below it.
    rowHeight: frame.shown ? frame.spaceAbove + frame.contentHeight : 0
    readonly property bool flashing: frame.context !== null && frame.rowId.length > 0 && frame.context.flashRow === frame.rowId

    width: ListView.view !== null ? ListView.view.width : 0
    height: frame.shown ? frame.rowHeight + frame.spaceBelow : 0
    visible: frame.shown

    RowViewStateEntry {
        store: frame.context !== null ? frame.context.rowState : null
        key: frame.rowId
        hovered: hover.hovered && frame.shown
    }

    // The mark is made the first time the row is jumped to: most rows never are. Each block
    // draws its slice of it: rounded above the row's first block and below its last, 8 beyond
    // the row on every side.
    function updateMark() {
        if (frame.flashing) mark.active = true
        var markItem = mark.item as FlashMark
        if (markItem === null) return
        if (frame.flashing) markItem.show()
        else markItem.fadeOut()
    }
    onFlashingChanged: frame.updateMark()
    Component.onCompleted: frame.updateMark()
    BoxSlice {
        objectName: "flashMarkSlice"
        x: rowArea.x - 8
        y: frame.firstOfRow ? frame.spaceAbove - 8 : 0
        width: holder.width + 16
        height: (frame.lastOfRow ? frame.rowHeight + 8 : frame.height) - y
        first: frame.firstOfRow
        last: frame.lastOfRow
        radius: Theme.radiusFrame
        Loader {
            id: mark
            objectName: "flashMarkLoader"
            active: false
            anchors.fill: parent
            source: "FlashMark.qml"
        }
    }

    // The block's part of its row in the column, the room above it included: the pointer over
    // it (or over the content in it) is over the row, and a right click there opens the row's menu.
    Item {
        id: rowArea
        width: Theme.readingWidth(frame.width)
        x: (frame.width - width) / 2
        height: frame.rowHeight
        HoverHandler {
            id: hover
        }
        // What the block draws stays within its own row, across the list's width: a word that
        // stacks thousands of combining marks would reach over the rows above and below.
        Item {
            objectName: "rowClip"
            x: -rowArea.x
            width: frame.width
            height: frame.height
            clip: true
            Item {
                id: holder
                x: rowArea.x
                width: rowArea.width
                y: frame.spaceAbove
                height: frame.contentHeight
            }
        }
    }

    // The row's three actions with its state: its context menu, and its bar when the block is one.
    readonly property RowActionSet actionSet: RowActionSet {
        actions: frame.context !== null ? frame.context.actions : null
        rowId: frame.rowId
        isFavorite: frame.isFavorite
        isCollected: frame.isCollected
    }
    // The context menu of a message row, made on its first use: most rows never show it. At the
    // pointer, or at the row for the Menu key and Shift+F10 (MenuKeys).
    function openMenu(atPointer: bool) {
        if (!frame.message) return
        menuLoader.active = true
        var menu = menuLoader.item as RowContextMenu
        menu.parent = frame
        menu.actionSet = frame.actionSet
        if (atPointer) menu.popup()
        else menu.popup(frame, rowArea.x + Theme.spacingL, frame.spaceAbove + Theme.spacingL)
    }
    function openContextMenu() { frame.openMenu(false) }
    Loader {
        id: menuLoader
        active: false
        source: "RowContextMenu.qml"
    }
    // Above the content; it takes the right button only, so selecting with the left one goes
    // through to it.
    MouseArea {
        anchors.fill: rowArea
        enabled: frame.message
        acceptedButtons: Qt.RightButton
        onClicked: frame.openMenu(true)
    }
}
