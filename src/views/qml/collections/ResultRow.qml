import QtQuick
import QtQuick.Layouts
import Brinquell

// One earlier result: its kind and when it was written. A click (or Return) opens it in the
// viewer; its context menu deletes it.
ButtonBase {
    id: row

    required property string resultId
    required property string kind
    required property string label
    required property date createdAt

    width: ListView.view ? ListView.view.width : 0
    leftInset: Theme.spacingS
    rightInset: Theme.spacingS
    leftPadding: Theme.spacingM + Theme.spacingXS
    rightPadding: Theme.spacingM
    topPadding: 6
    bottomPadding: 6
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Accessible.name: row.label
    onClicked: CollectionPanelModel.openResult(row.resultId)

    contentItem: RowLayout {
        spacing: Theme.spacingS
        Icon {
            name: row.kind === "document" ? "doc.text" : "text.bubble"
            color: Theme.accent
            size: Theme.iconM
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Text {
                Layout.fillWidth: true
                text: row.label
                textFormat: Text.PlainText
                font: Theme.body
                color: Theme.primaryText
                elide: Text.ElideRight
            }
            Text {
                Layout.fillWidth: true
                text: Theme.shortDisplay(row.createdAt)
                textFormat: Text.PlainText
                font: Theme.footnote
                color: Theme.secondaryText
            }
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: row.openContextMenu()
    }

    // The menu is made on its first use: most rows never show it.
    function openContextMenu() {
        menuLoader.active = true
        var menu = menuLoader.item as ResultMenu
        menu.resultId = row.resultId
        menu.popup(row, Theme.spacingM, row.height / 2)
    }

    Loader {
        id: menuLoader
        objectName: "menuLoader"
        active: false
        source: "ResultMenu.qml"
    }
}
