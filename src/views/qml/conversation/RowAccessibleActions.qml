import QtQuick
import Brinquell

// The two named accessibility actions of a message row, for assistive technology: star (or
// take the star away) and collect. Property: `actionSet` (the row's RowActionSet); the items
// take no room and no pointer. A row makes them only while assistive technology is active.
Item {
    id: named
    property RowActionSet actionSet: null

    width: 0
    height: 0

    Item {
        objectName: "favoriteAction"
        Accessible.role: Accessible.Button
        Accessible.name: named.actionSet !== null ? named.actionSet.favoriteText : ""
        Accessible.onPressAction: if (named.actionSet !== null) named.actionSet.toggleFavorite()
    }
    Item {
        objectName: "collectAction"
        Accessible.role: Accessible.Button
        Accessible.name: named.actionSet !== null ? named.actionSet.collectActionName : ""
        Accessible.onPressAction: if (named.actionSet !== null) named.actionSet.toggleCollect()
    }
}
