import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brinquell

// The active collection as one scrolling column: "Inhalt" with its items, then the goal, the
// size line with the handover buttons and the earlier results.
//
// Keys on the item list: Up/Down choose an item, Return opens its chat, Delete removes it,
// Ctrl+Up/Down move it, the menu key opens its context menu.
Flickable {
    id: flick
    clip: true
    contentWidth: width
    contentHeight: column.implicitHeight + Theme.spacingL
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ThemedScrollBar {}

    // Keeps the part of `item` from `top` to `top + height` (in the item) in view.
    function reveal(item: Item) {
        if (item === null) return
        const top = item.mapToItem(column, 0, 0).y
        if (top < flick.contentY) flick.contentY = top
        else if (top + item.height > flick.contentY + flick.height)
            flick.contentY = Math.min(top + item.height - flick.height, flick.contentHeight - flick.height)
    }

    ColumnLayout {
        id: column
        width: flick.width
        spacing: Theme.spacingXS

        SectionTitle {
            Layout.topMargin: Theme.spacingM
            text: qsTr("Inhalt")
        }
        Text {
            objectName: "itemsHint"
            visible: view.count === 0
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingL
            Layout.rightMargin: Theme.spacingL
            Layout.bottomMargin: Theme.spacingXS
            text: qsTr("Füge Chats (Strg+D) oder einzelne Nachrichten hinzu.")
            wrapMode: Text.Wrap
            font: Theme.callout
            color: Theme.secondaryText
        }

        ListView {
            id: view
            objectName: "collectionItems"
            Layout.fillWidth: true
            implicitHeight: contentHeight
            interactive: false
            reuseItems: true
            model: CollectionItemsModel
            activeFocusOnTab: true
            keyNavigationEnabled: false
            currentIndex: -1
            highlightMoveDuration: 0
            delegate: CollectionItemRow {}

            Accessible.role: Accessible.List
            Accessible.name: qsTr("Inhalt")

            onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0
            onCurrentItemChanged: if (activeFocus) flick.reveal(view.currentItem)

            Keys.onPressed: (event) => {
                if (view.count === 0) return
                const current = Math.max(0, view.currentIndex)
                const row = view.itemAtIndex(current) as CollectionItemRow
                const moving = (event.modifiers & Qt.ControlModifier) !== 0
                switch (event.key) {
                case Qt.Key_Up:
                    if (moving && current > 0) CollectionPanelModel.moveItems([current], current - 1)
                    view.currentIndex = Math.max(0, current - 1)
                    break
                case Qt.Key_Down:
                    if (moving && current < view.count - 1) CollectionPanelModel.moveItems([current], current + 2)
                    view.currentIndex = Math.min(view.count - 1, current + 1)
                    break
                case Qt.Key_Return:
                case Qt.Key_Enter:
                    if (row !== null) CollectionPanelModel.openItem(row.itemId)
                    break
                case Qt.Key_Delete:
                case Qt.Key_Backspace:
                    if (row !== null) CollectionPanelModel.removeItem(row.itemId)
                    break
                case Qt.Key_Menu:
                    if (row !== null) row.openMenu()
                    break
                default:
                    return
                }
                event.accepted = true
            }
        }

        CollectionHandover {
            Layout.fillWidth: true
        }
    }
}
