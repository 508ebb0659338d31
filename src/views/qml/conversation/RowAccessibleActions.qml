import QtQuick
import Brinquell

// The two named accessibility actions of a message row, for assistive technology: star (or
// take the star away) and collect. The collect action keeps its name while the row is
// collected, when it takes the row out again. Properties: `actions` and `rowId`; the items take
// no room and no pointer.
Item {
    id: named
    property RowActions actions: null
    property string rowId
    readonly property bool isFavorite: named.actions !== null && named.actions.revision >= 0
                                       && named.actions.isFavorite(named.rowId)

    width: 0
    height: 0

    Item {
        objectName: "favoriteAction"
        Accessible.role: Accessible.Button
        Accessible.name: named.isFavorite ? qsTr("Favorit entfernen") : qsTr("Als Favorit markieren")
        Accessible.onPressAction: if (named.actions !== null) named.actions.toggleFavorite(named.rowId)
    }
    Item {
        objectName: "collectAction"
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Nachricht sammeln")
        Accessible.onPressAction: if (named.actions !== null) named.actions.toggleCollect(named.rowId)
    }
}
