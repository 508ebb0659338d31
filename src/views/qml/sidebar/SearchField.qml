import QtQuick
import QtQuick.Controls
import Brinquell

// The sidebar's search field, bound to the library's query: every edit assigns the whole text.
// At its end a spinner while a search runs, else a clear button while there is text.
FieldFrame {
    id: field
    objectName: "searchField"
    property alias input: input

    // Down, Return or Enter in the field: the reader goes on to the list.
    signal leave()

    implicitHeight: Math.max(input.implicitHeight, 16) + 14
    radius: Theme.radiusChip
    focused: input.activeFocus

    HoverToolTip {
        text: input.activeFocus ? "" : qsTr("Mehrere Begriffe werden UND-verknüpft, \"Phrasen\" in Anführungszeichen")
    }

    Row {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 6

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: "magnifyingglass"
            color: Theme.secondaryText
            size: Theme.iconM
        }

        TextField {
            id: input
            objectName: "searchInput"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - Theme.iconM - Theme.iconL - 2 * row.spacing
            padding: 0
            leftPadding: 0
            rightPadding: 0
            background: null
            placeholderText: qsTr("Chats durchsuchen")
            placeholderTextColor: Theme.placeholderText
            color: Theme.primaryText
            selectionColor: Theme.selection
            selectedTextColor: Theme.primaryText
            font: Theme.body
            text: LibraryStore.query
            onTextEdited: LibraryStore.query = text
            Keys.onDownPressed: field.leave()
            Keys.onReturnPressed: field.leave()
            Keys.onEnterPressed: field.leave()
        }

        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: Theme.iconL
            height: Theme.iconL

            BusyIndicator {
                objectName: "searchSpinner"
                anchors.centerIn: parent
                width: Theme.iconM
                height: Theme.iconM
                padding: 0
                visible: LibraryStore.isSearching
                running: visible
            }

            IconButton {
                id: clear
                objectName: "searchClear"
                anchors.centerIn: parent
                visible: !LibraryStore.isSearching && LibraryStore.query.length > 0
                padding: 1
                iconName: "xmark.circle.fill"
                iconSize: Theme.iconM
                tint: Theme.secondaryText
                toolTipText: qsTr("Suche leeren")
                onClicked: LibraryStore.query = ""
            }
        }
    }
}
