import QtQuick
import Brinquell

// The icon bar under a message row: star, collect and copy, then the row's date.
// Properties: `actions` (RowActions of the list), `rowId`, `date` (a date, or nothing when the
// message has none), `rowHovered` (the pointer is over the row). The bar is always laid out and
// its buttons always work; only its opacity follows the pointer and the row's state.
Row {
    id: bar
    property RowActions actions: null
    property string rowId
    property var date
    property bool rowHovered: false
    // Reading the revision makes these follow the stores.
    readonly property bool isFavorite: bar.actions !== null && bar.actions.revision >= 0
                                       && bar.actions.isFavorite(bar.rowId)
    readonly property bool isCollected: bar.actions !== null && bar.actions.revision >= 0
                                        && bar.actions.isCollected(bar.rowId)
    readonly property string dateText: bar.actions !== null ? bar.actions.dateText(bar.date) : ""

    spacing: 2
    opacity: bar.rowHovered || bar.isFavorite || bar.isCollected ? 1.0 : 0.35

    IconButton {
        objectName: "favoriteButton"
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 24
        implicitHeight: 22
        iconName: bar.isFavorite ? "star.fill" : "star"
        iconSize: Theme.iconRowAction
        tint: bar.isFavorite ? Theme.accent : Theme.secondaryText
        toolTipText: bar.isFavorite ? qsTr("Favorit entfernen") : qsTr("Als Favorit markieren")
        onClicked: if (bar.actions !== null) bar.actions.toggleFavorite(bar.rowId)
    }
    IconButton {
        objectName: "collectButton"
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 24
        implicitHeight: 22
        iconName: bar.isCollected ? "tray.full.fill" : "tray.and.arrow.down"
        iconSize: Theme.iconRowAction
        tint: bar.isCollected ? Theme.accent : Theme.secondaryText
        toolTipText: bar.isCollected ? qsTr("Aus Sammlung entfernen") : qsTr("Nachricht sammeln")
        onClicked: if (bar.actions !== null) bar.actions.toggleCollect(bar.rowId)
    }
    IconButton {
        objectName: "copyRowButton"
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 24
        implicitHeight: 22
        iconName: "doc.on.doc"
        iconSize: Theme.iconRowAction
        tint: Theme.secondaryText
        toolTipText: qsTr("Kopieren")
        onClicked: if (bar.actions !== null) bar.actions.copy(bar.rowId)
    }
    Text {
        objectName: "rowDate"
        anchors.verticalCenter: parent.verticalCenter
        visible: text.length > 0
        leftPadding: Theme.spacingXS
        text: bar.dateText
        textFormat: Text.PlainText
        color: Theme.secondaryText
        font: Theme.footnote
    }
}
