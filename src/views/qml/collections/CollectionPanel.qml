import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brinquell

// The collection panel: the header with the menu of all collections, then either the empty
// state or the active collection's items, goal, size line, handover buttons and earlier
// results. Everything it shows and changes lives in CollectionPanelModel and the store.
Rectangle {
    id: panel
    objectName: "collectionPanel"
    color: Theme.sidebar

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "collectionHeader"
            Layout.fillWidth: true
            Layout.leftMargin: 14
            Layout.rightMargin: Theme.spacingS
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            spacing: Theme.spacingS

            Icon {
                name: "tray.full"
                color: Theme.accent
                size: Theme.iconL
            }
            MenuButton {
                id: menuButton
                objectName: "collectionMenuButton"
                text: CollectionPanelModel.menuTitle
                onClicked: collectionsMenu.popup(menuButton, 0, menuButton.height + 2)
            }
            Item { Layout.fillWidth: true }
            IconButton {
                objectName: "collectionPaneClose"
                padding: Theme.spacingXS
                iconName: "xmark"
                iconSize: Theme.iconM
                tint: Theme.secondaryText
                toolTipText: qsTr("Schließen")
                onClicked: AppState.showCollection = false
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.border
        }

        Item {
            objectName: "collectionEmpty"
            visible: !CollectionPanelModel.hasActive
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                anchors.centerIn: parent
                width: parent.width
                spacing: Theme.spacingM

                Icon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "tray"
                    color: Theme.accent
                    opacity: 0.7
                    size: 36
                }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("Noch keine Sammlung")
                    textFormat: Text.PlainText
                    font: Theme.brandSubheadline
                    color: Theme.primaryText
                }
                TextButton {
                    objectName: "createFirstCollection"
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("Sammlung anlegen")
                    onClicked: CollectionPanelModel.createFirst()
                }
            }
        }

        CollectionContent {
            visible: CollectionPanelModel.hasActive
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }

    AppMenu {
        id: collectionsMenu
        objectName: "collectionsMenu"

        Instantiator {
            model: CollectionsModel
            delegate: AppMenuItem {
                required property string collectionId
                required property string name
                // A name is the user's text: an ampersand in it is no access key.
                text: MenuKeys.literal(name)
                markable: true
                marked: collectionId === CollectionStore.activeId
                onTriggered: CollectionPanelModel.choose(collectionId)
            }
            onObjectAdded: (index, object) => collectionsMenu.insertItem(index, object as MenuItem)
            onObjectRemoved: (index, object) => collectionsMenu.removeItem(object as MenuItem)
        }
        MenuSeparator {}
        Action {
            objectName: "newCollectionAction"
            text: qsTr("Neue Sammlung")
            onTriggered: CollectionPanelModel.createNumbered()
        }
        AppMenuItem {
            objectName: "renameCollectionEntry"
            text: qsTr("Umbenennen …")
            visible: CollectionPanelModel.hasActive
            height: visible ? implicitHeight : 0
            onTriggered: renameDialog.ask(CollectionStore.activeName)
        }
        AppMenuItem {
            objectName: "deleteCollectionEntry"
            text: qsTr("Sammlung löschen")
            destructive: true
            visible: CollectionPanelModel.hasActive
            height: visible ? implicitHeight : 0
            onTriggered: CollectionPanelModel.deleteActive()
        }
    }

    RenameDialog {
        id: renameDialog
        objectName: "renameDialog"
        onRenamed: (name) => CollectionPanelModel.rename(name)
    }
}
