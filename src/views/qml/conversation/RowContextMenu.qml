import QtQuick
import QtQuick.Controls
import Brinquell

// The context menu of a message row: star, collect, copy. Property: `actionSet` (the row's
// RowActionSet), set each time it opens; its texts follow the row's state.
AppMenu {
    id: menu
    property RowActionSet actionSet: null

    AppMenuItem {
        objectName: "menuFavorite"
        text: menu.actionSet !== null ? menu.actionSet.favoriteText : ""
        onTriggered: if (menu.actionSet !== null) menu.actionSet.toggleFavorite()
    }
    AppMenuItem {
        objectName: "menuCollect"
        text: menu.actionSet !== null ? menu.actionSet.collectText : ""
        onTriggered: if (menu.actionSet !== null) menu.actionSet.toggleCollect()
    }
    MenuSeparator {}
    AppMenuItem {
        objectName: "menuCopy"
        text: menu.actionSet !== null ? menu.actionSet.copyMenuText : ""
        onTriggered: if (menu.actionSet !== null) menu.actionSet.copy()
    }
}
