import QtQuick
import Brinquell

// The icon bar under a message row: star, collect and copy, then the row's date.
// Properties: `actionSet` (the row's RowActionSet), `dateText` (empty when the message has no
// date), `rowHovered` (the pointer is over the row). The bar is always laid out and its buttons
// always work; only its symbols' colour follows the pointer and the row's state: quieter at rest,
// yet never below the contrast a symbol needs, and the date stays readable.
Row {
    id: bar
    property RowActionSet actionSet: null
    property string dateText
    property bool rowHovered: false
    readonly property bool isFavorite: bar.actionSet !== null && bar.actionSet.isFavorite
    readonly property bool isCollected: bar.actionSet !== null && bar.actionSet.isCollected
    // Neither under the pointer nor starred nor collected.
    readonly property bool atRest: !(bar.rowHovered || bar.isFavorite || bar.isCollected)
    readonly property color plainTint: bar.atRest ? Theme.restingSymbol : Theme.secondaryText

    spacing: 2

    IconButton {
        objectName: "favoriteButton"
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 24
        implicitHeight: 22
        iconName: bar.actionSet !== null ? bar.actionSet.favoriteIcon : ""
        iconSize: Theme.iconRowAction
        tint: bar.isFavorite ? Theme.accent : bar.plainTint
        toolTipText: bar.actionSet !== null ? bar.actionSet.favoriteText : ""
        onClicked: if (bar.actionSet !== null) bar.actionSet.toggleFavorite()
    }
    IconButton {
        objectName: "collectButton"
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 24
        implicitHeight: 22
        iconName: bar.actionSet !== null ? bar.actionSet.collectIcon : ""
        iconSize: Theme.iconRowAction
        tint: bar.isCollected ? Theme.accent : bar.plainTint
        toolTipText: bar.actionSet !== null ? bar.actionSet.collectText : ""
        onClicked: if (bar.actionSet !== null) bar.actionSet.toggleCollect()
    }
    IconButton {
        objectName: "copyRowButton"
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 24
        implicitHeight: 22
        iconName: "doc.on.doc"
        iconSize: Theme.iconRowAction
        tint: bar.plainTint
        toolTipText: bar.actionSet !== null ? bar.actionSet.copyText : ""
        onClicked: if (bar.actionSet !== null) bar.actionSet.copy()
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
