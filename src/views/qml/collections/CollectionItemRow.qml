import QtQuick
import QtQuick.Layouts
import Brinquell

// One item of the collection: its chat's source and title, whole chat or how many picked
// messages, and the remove button. A double click opens the chat at the item's first row;
// the context menu opens it, turns picked messages into the whole chat, or removes the item.
// The list is the one stop of the Tab chain; its current row carries the focus ring.
ButtonBase {
    id: row

    required property int index
    required property string itemId
    required property string conversationId
    // -1 for the whole chat.
    required property int pickedCount
    // The list's current row while the list has the keyboard focus.
    readonly property bool current: row.ListView.view !== null && row.ListView.view.activeFocus
                                    && row.ListView.isCurrentItem

    readonly property bool whole: row.pickedCount < 0
    // The title and symbol read CollectionPanelModel.libraryRevision: they follow the library
    // loading or dropping the chat.
    readonly property string titleText: CollectionPanelModel.libraryRevision >= 0
                                        ? CollectionPanelModel.itemTitle(row.conversationId) : ""

    width: ListView.view ? ListView.view.width : 0
    leftInset: Theme.spacingS
    rightInset: Theme.spacingS
    leftPadding: Theme.spacingM + Theme.spacingXS
    rightPadding: Theme.spacingM
    topPadding: 6
    bottomPadding: 6
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    focusPolicy: Qt.NoFocus
    ringShown: row.current
    Accessible.role: Accessible.ListItem
    Accessible.name: row.titleText

    onDoubleClicked: CollectionPanelModel.openItem(row.itemId)
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: row.openContextMenu()
    }

    // The menu is made on its first use: most rows never show it.
    function openContextMenu() {
        menuLoader.active = true
        var menu = menuLoader.item as CollectionItemMenu
        menu.itemId = row.itemId
        menu.whole = row.whole
        menu.popup(row, Theme.spacingM, row.height / 2)
    }

    contentItem: RowLayout {
        spacing: Theme.spacingS

        Item {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 2
            implicitWidth: 14
            implicitHeight: Theme.iconS
            Icon {
                objectName: "itemSource"
                anchors.horizontalCenter: parent.horizontalCenter
                name: CollectionPanelModel.libraryRevision >= 0 ? CollectionPanelModel.itemSymbol(row.conversationId) : ""
                color: Theme.secondaryText
                size: Theme.iconS
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 2
            Text {
                objectName: "itemTitle"
                Layout.fillWidth: true
                text: row.titleText
                textFormat: Text.PlainText
                font: Theme.body
                color: Theme.primaryText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Text {
                objectName: "itemDetail"
                Layout.fillWidth: true
                text: CollectionPanelModel.itemDetail(row.pickedCount)
                textFormat: Text.PlainText
                font: Theme.footnote
                color: Theme.secondaryText
            }
        }

        IconButton {
            objectName: "itemRemove"
            Layout.alignment: Qt.AlignTop
            iconName: "xmark"
            iconSize: Theme.iconS
            tint: Theme.secondaryText
            toolTipText: qsTr("Entfernen")
            onClicked: CollectionPanelModel.removeItem(row.itemId)
        }
    }

    Loader {
        id: menuLoader
        objectName: "menuLoader"
        active: false
        source: "CollectionItemMenu.qml"
    }
}
