import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brinquell

// The active collection as one scrolling column: "Inhalt" with its items, then the goal, the
// size line with the handover buttons and the earlier results.
//
// Keys on the item list: Up/Down choose an item, Return opens its chat, Delete removes it,
// Ctrl+Up/Down move it, the menu key opens its context menu. A row dragged to another place
// moves there; a line shows where it will go.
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
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.callout
            color: Theme.secondaryText
        }

        ListView {
            id: view
            objectName: "collectionItems"
            Layout.fillWidth: true
            // An emptied list keeps its last content height: without rows it takes no room.
            visible: count > 0
            implicitHeight: count > 0 ? contentHeight : 0
            interactive: false
            reuseItems: true
            model: CollectionItemsModel
            activeFocusOnTab: true
            keyNavigationEnabled: false
            currentIndex: -1
            highlightMoveDuration: 0
            // Where a dragged row would go: the position (counted before the move) in front of
            // which it is put; -1 while no row is dragged.
            property int dropTarget: -1

            // The drop position for a height in the list: before the row there, or after it
            // when the height is in the row's lower half.
            function targetAt(y: real): int {
                if (y < 0) return 0
                const over = view.indexAt(view.width / 2, y)
                if (over < 0) return view.count
                const item = view.itemAtIndex(over)
                return item !== null && y > item.y + item.height / 2 ? over + 1 : over
            }
            // The let-go row goes where the line was shown.
            function drop(from: int) {
                const target = view.dropTarget
                view.dropTarget = -1
                if (from < 0 || target < 0 || target === from || target === from + 1) return
                CollectionPanelModel.moveItem(from, target)
            }

            delegate: CollectionItemRow {}

            DragHandler {
                id: rowDrag
                objectName: "itemDrag"
                property int from: -1
                target: null
                xAxis.enabled: false
                grabPermissions: PointerHandler.CanTakeOverFromAnything
                onActiveChanged: {
                    if (rowDrag.active) rowDrag.from = view.indexAt(view.width / 2, rowDrag.centroid.pressPosition.y)
                    else view.drop(rowDrag.from)
                }
                onCentroidChanged: if (rowDrag.active) view.dropTarget = view.targetAt(rowDrag.centroid.position.y)
            }

            Rectangle {
                objectName: "dropLine"
                readonly property Item before: view.dropTarget >= 0 && view.dropTarget < view.count
                                               ? view.itemAtIndex(view.dropTarget) : null
                readonly property Item last: view.count > 0 ? view.itemAtIndex(view.count - 1) : null
                visible: view.dropTarget >= 0
                z: 2
                x: Theme.spacingM
                width: view.width - 2 * Theme.spacingM
                height: 2
                radius: height / 2
                color: Theme.accent
                y: before !== null ? before.y - 1 : (last !== null ? last.y + last.height - 1 : 0)
            }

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
