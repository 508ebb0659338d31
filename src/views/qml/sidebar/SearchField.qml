import QtQuick
import QtQuick.Controls
import Brinquell

// The sidebar's search field, bound to the library's query: every edit assigns the whole text.
// At its end a spinner while a search runs, else a clear button while there is text.
Rectangle {
    id: field
    objectName: "searchField"
    property alias input: input

    implicitHeight: Math.max(input.implicitHeight, 16) + 14
    radius: 9
    color: Theme.card
    border.width: 1
    border.color: input.activeFocus ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.6) : Theme.border

    HoverHandler { id: hover }
    ToolTip.visible: hover.hovered && !input.activeFocus
    ToolTip.delay: 800
    ToolTip.text: qsTr("Mehrere Begriffe werden UND-verknüpft, \"Phrasen\" in Anführungszeichen")

    Row {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 6

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "magnifyingglass"
            color: Theme.secondaryText
            size: 14
        }

        TextField {
            id: input
            objectName: "searchInput"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 14 - 16 - 2 * parent.spacing
            padding: 0
            leftPadding: 0
            rightPadding: 0
            background: null
            placeholderText: qsTr("Chats durchsuchen")
            placeholderTextColor: Theme.secondaryText
            color: Theme.primaryText
            selectionColor: Theme.selection
            selectedTextColor: Theme.primaryText
            font: Theme.system(13)
            text: LibraryStore.query
            onTextEdited: LibraryStore.query = text
        }

        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16

            BusyIndicator {
                objectName: "searchSpinner"
                anchors.centerIn: parent
                width: 14
                height: 14
                padding: 0
                visible: LibraryStore.isSearching
                running: visible
            }

            Icon {
                id: clear
                objectName: "searchClear"
                anchors.centerIn: parent
                visible: !LibraryStore.isSearching && LibraryStore.query.length > 0
                name: "xmark.circle.fill"
                color: Theme.secondaryText
                size: 14
                TapHandler { onTapped: LibraryStore.query = "" }
            }
        }
    }
}
