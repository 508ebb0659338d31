import QtQuick
import QtQuick.Layouts
import Brinquell

// The left column: brand header, search field, source filter, the favourites entry, the list of
// conversations (date sections, or one section of hits while the search has terms) and the
// footer with the number of chats, the live mark and the import menu. It owns no data: it
// binds the library's query and source filter, and the selection goes through AppState.
Rectangle {
    id: sidebar
    objectName: "sidebarView"
    color: Theme.sidebar

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            Layout.topMargin: 6
            Layout.bottomMargin: 10
            spacing: Theme.spacingS
            BrinquellMark {
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
            }
            Text {
                text: "brinquell"
                textFormat: Text.PlainText
                color: Theme.accent
                font: Theme.brandName
            }
            Item { Layout.fillWidth: true }
        }

        SearchField {
            id: search
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingM
            Layout.rightMargin: Theme.spacingM
            Layout.bottomMargin: Theme.spacingS
            onLeave: conversations.enter()
        }

        SourcePicker {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingM
            Layout.rightMargin: Theme.spacingM
            Layout.bottomMargin: Theme.spacingS
        }

        NavButton {
            objectName: "favoritesButton"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingS
            Layout.rightMargin: Theme.spacingS
            Layout.bottomMargin: Theme.spacingXS
            text: qsTr("Favoriten")
            symbol: "star.fill"
            count: FavoritesStore.ids.length
            active: AppState.mode === AppState.Favorites
            onClicked: AppState.mode = AppState.Favorites
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingM
            Layout.rightMargin: Theme.spacingM
            implicitHeight: 1
            color: Theme.border
        }

        ConversationList {
            id: conversations
            Layout.fillWidth: true
            Layout.fillHeight: true
        }

        SidebarFooter {
            Layout.fillWidth: true
        }
    }

    // The usual key for searching: into the search field, its text selected for typing over.
    Shortcut {
        sequence: "Ctrl+F"
        onActivated: {
            search.input.forceActiveFocus(Qt.ShortcutFocusReason)
            search.input.selectAll()
        }
    }
}
