import QtQuick
import Brinquell

// The three actions of one message row (star, collect, copy) with the row's state, once per
// row: its icon bar, its context menu and its named accessibility actions all take their texts,
// symbols and effects from here. Properties: `actions` (RowActions of the list), `rowId`, and
// the row's marks `isFavorite` and `isCollected` (the transcript's roles).
QtObject {
    id: set
    property RowActions actions: null
    property string rowId
    property bool isFavorite: false
    property bool isCollected: false
    // A starred or collected row keeps its bar at full strength.
    readonly property bool marked: set.isFavorite || set.isCollected

    readonly property string favoriteText: set.isFavorite ? qsTr("Favorit entfernen") : qsTr("Als Favorit markieren")
    readonly property string favoriteIcon: set.isFavorite ? "star.fill" : "star"
    readonly property string collectText: set.isCollected ? qsTr("Aus Sammlung entfernen") : qsTr("Nachricht sammeln")
    readonly property string collectIcon: set.isCollected ? "tray.full.fill" : "tray.and.arrow.down"
    // The named accessibility action keeps this name while the row is collected, when it takes
    // the row out again.
    readonly property string collectActionName: qsTr("Nachricht sammeln")
    // The bar's button says it short; the menu says what is copied.
    readonly property string copyText: qsTr("Kopieren")
    readonly property string copyMenuText: qsTr("Text kopieren")

    function toggleFavorite() {
        if (set.actions !== null) set.actions.toggleFavorite(set.rowId)
    }
    function toggleCollect() {
        if (set.actions !== null) set.actions.toggleCollect(set.rowId)
    }
    function copy() {
        if (set.actions !== null) set.actions.copy(set.rowId)
    }
}
