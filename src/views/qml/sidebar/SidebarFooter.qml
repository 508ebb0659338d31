import QtQuick
import QtQuick.Controls
import Brinquell

// The sidebar's footer: while loading a spinner and the status; otherwise the number of chats
// and, while the session folder is watched, the live mark. At the end the import and reload menu.
Item {
    id: footer
    objectName: "sidebarFooter"
    implicitHeight: Math.max(statusRow.implicitHeight, importButton.implicitHeight) + 18

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: Theme.border
    }

    Row {
        id: statusRow
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.right: importButton.left
        anchors.rightMargin: Theme.spacingS
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spacingS

        BusyIndicator {
            anchors.verticalCenter: parent.verticalCenter
            visible: LibraryStore.isLoading
            running: visible
            width: Theme.iconL
            height: Theme.iconL
            padding: 0
        }
        Text {
            objectName: "footerStatus"
            anchors.verticalCenter: parent.verticalCenter
            visible: LibraryStore.isLoading
            width: statusRow.width - Theme.iconL - statusRow.spacing
            text: LibraryStore.loadingStatus
            textFormat: Text.PlainText
            color: Theme.secondaryText
            font: Theme.caption
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            objectName: "footerCount"
            anchors.verticalCenter: parent.verticalCenter
            visible: !LibraryStore.isLoading
            text: LibraryStore.chatCount === 1 ? qsTr("1 Chat") : qsTr("%1 Chats").arg(LibraryStore.chatCount)
            textFormat: Text.PlainText
            color: Theme.secondaryText
            font: Theme.caption
        }
        Item {
            objectName: "liveMark"
            anchors.verticalCenter: parent.verticalCenter
            visible: !LibraryStore.isLoading && LibraryStore.isLive
            implicitWidth: liveRow.implicitWidth
            implicitHeight: liveRow.implicitHeight

            Row {
                id: liveRow
                spacing: Theme.spacingXS
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 6
                    height: 6
                    radius: width / 2
                    color: Theme.live
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Live"
                    textFormat: Text.PlainText
                    color: Theme.secondaryText
                    font: Theme.caption
                }
            }
            HoverToolTip {
                text: qsTr("Neue Nachrichten aus Claude Code erscheinen automatisch, ohne neu einzulesen.")
            }
        }
    }

    IconButton {
        id: importButton
        objectName: "importMenuButton"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        padding: 1.5
        iconName: "square.and.arrow.down"
        iconSize: 15
        toolTipText: importMenu.visible ? "" : qsTr("Importieren / neu einlesen")

        Accessible.role: Accessible.ButtonMenu
        Accessible.name: qsTr("Importieren / neu einlesen")
        onClicked: importMenu.popup(importButton, 0, -importMenu.implicitHeight)

        AppMenu {
            id: importMenu
            objectName: "importMenu"
            AppMenuItem {
                text: qsTr("claude.ai-Export importieren …")
                onTriggered: WindowCommands.importExport()
            }
            AppMenuItem {
                text: qsTr("Entpackten Ordner wählen …")
                onTriggered: WindowCommands.importExportFolder()
            }
            AppMenuItem {
                text: qsTr("Verlauf neu einlesen")
                onTriggered: WindowCommands.reload()
            }
        }
    }
}
