import QtQuick
import QtQuick.Controls
import Brinquell

// The context menu of a collection item: open its chat, use the whole chat instead of the
// picked messages, remove the item. Properties `itemId` and `whole` (the row's), set each time
// it opens.
AppMenu {
    id: menu
    objectName: "itemMenu"
    property string itemId
    property bool whole: true

    AppMenuItem {
        objectName: "openItemEntry"
        text: qsTr("Chat öffnen")
        onTriggered: CollectionPanelModel.openItem(menu.itemId)
    }
    AppMenuItem {
        objectName: "useWholeChatEntry"
        text: qsTr("Ganzen Chat verwenden")
        visible: !menu.whole
        height: visible ? implicitHeight : 0
        onTriggered: CollectionPanelModel.useWholeChat(menu.itemId)
    }
    MenuSeparator {}
    AppMenuItem {
        objectName: "removeItemEntry"
        text: qsTr("Entfernen")
        onTriggered: CollectionPanelModel.removeItem(menu.itemId)
    }
}
