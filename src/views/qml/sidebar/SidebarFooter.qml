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
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        BusyIndicator {
            anchors.verticalCenter: parent.verticalCenter
            visible: LibraryStore.isLoading
            running: visible
            width: 16
            height: 16
            padding: 0
        }
        Text {
            objectName: "footerStatus"
            anchors.verticalCenter: parent.verticalCenter
            visible: LibraryStore.isLoading
            width: statusRow.width - 24
            text: LibraryStore.loadingStatus
            color: Theme.secondaryText
            font: Theme.system(10)
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            objectName: "footerCount"
            anchors.verticalCenter: parent.verticalCenter
            visible: !LibraryStore.isLoading
            text: qsTr("%1 Chats").arg(LibraryStore.chatCount)
            color: Theme.secondaryText
            font: Theme.system(10)
        }
        Row {
            objectName: "liveMark"
            anchors.verticalCenter: parent.verticalCenter
            visible: !LibraryStore.isLoading && LibraryStore.isLive
            spacing: 4
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 6
                height: 6
                radius: 3
                color: Theme.dark ? "#30d158" : "#28a745"
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Live"
                color: Theme.secondaryText
                font: Theme.system(10)
            }
            HoverHandler { id: liveHover }
            ToolTip.visible: liveHover.hovered
            ToolTip.delay: 600
            ToolTip.text: qsTr("Neue Nachrichten aus Claude Code erscheinen automatisch, ohne neu einzulesen.")
        }
    }

    Item {
        id: importButton
        objectName: "importMenuButton"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: 18
        implicitHeight: 18
        width: implicitWidth
        height: implicitHeight

        Accessible.role: Accessible.ButtonMenu
        Accessible.name: qsTr("Importieren / neu einlesen")

        Icon {
            anchors.centerIn: parent
            name: "square.and.arrow.down"
            color: Theme.accent
            size: 15
        }
        HoverHandler { id: importHover }
        ToolTip.visible: importHover.hovered && !importMenu.visible
        ToolTip.delay: 600
        ToolTip.text: qsTr("Importieren / neu einlesen")
        TapHandler { onTapped: importMenu.popup(importButton, 0, -importMenu.implicitHeight) }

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
