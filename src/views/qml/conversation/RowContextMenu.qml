import QtQuick
import QtQuick.Controls
import Brinquell

// The context menu of a message row: star, collect, copy. Properties: `actions` (RowActions of
// the list) and `rowId`. Its texts are worked out when it opens, from the stores' state then.
AppMenu {
    id: menu
    property RowActions actions: null
    property string rowId
    readonly property bool isFavorite: menu.actions !== null && menu.actions.revision >= 0
                                       && menu.actions.isFavorite(menu.rowId)
    readonly property bool isCollected: menu.actions !== null && menu.actions.revision >= 0
                                        && menu.actions.isCollected(menu.rowId)

    AppMenuItem {
        objectName: "menuFavorite"
        text: menu.isFavorite ? qsTr("Favorit entfernen") : qsTr("Als Favorit markieren")
        onTriggered: if (menu.actions !== null) menu.actions.toggleFavorite(menu.rowId)
    }
    AppMenuItem {
        objectName: "menuCollect"
        text: menu.isCollected ? qsTr("Aus Sammlung entfernen") : qsTr("Nachricht sammeln")
        onTriggered: if (menu.actions !== null) menu.actions.toggleCollect(menu.rowId)
    }
    MenuSeparator {}
    AppMenuItem {
        objectName: "menuCopy"
        text: qsTr("Text kopieren")
        onTriggered: if (menu.actions !== null) menu.actions.copy(menu.rowId)
    }
}
