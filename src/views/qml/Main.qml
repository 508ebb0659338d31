import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brinquell

// The main window: sidebar column, detail area with its toolbar, the collection pane, the
// sheets, the "Fehler" alert and the window-wide drop target for a claude.ai export.
ApplicationWindow {
    id: window

    // Slots the screens plug into.
    property Component sidebar: null
    property Component welcome: Component { WelcomeView {} }
    property Component conversation: null
    property Component favorites: null
    property Component collectionPanel: null
    property Component handoverSheet: null
    property Component resultViewer: null
    property Component imageViewer: null
    property Component whatsNewSheet: null
    property Component settingsWindow: null

    title: "Brinquell"
    width: 1320
    height: 860
    minimumWidth: 980
    minimumHeight: 620
    visible: true
    color: Theme.background

    palette.window: Theme.background
    palette.windowText: Theme.primaryText
    palette.base: Theme.card
    palette.alternateBase: Theme.codeBackground
    palette.text: Theme.primaryText
    palette.button: Theme.card
    palette.buttonText: Theme.primaryText
    palette.highlight: Theme.accent
    palette.highlightedText: Theme.onAccent
    palette.light: Theme.card
    palette.midlight: Theme.codeBackground
    palette.mid: Theme.border
    palette.dark: Theme.secondaryText
    palette.placeholderText: Theme.secondaryText
    palette.toolTipBase: Theme.card
    palette.toolTipText: Theme.primaryText

    menuBar: MenuBar {
        background: Rectangle {
            implicitHeight: 30
            color: Theme.sidebar
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: Theme.border
            }
        }
        Menu {
            id: fileMenu
            title: qsTr("Datei")
            Action {
                text: qsTr("claude.ai-Export importieren …")
                shortcut: "Ctrl+Shift+I"
                onTriggered: WindowCommands.importExport()
            }
            Action {
                text: qsTr("Verlauf neu einlesen")
                shortcut: "Ctrl+R"
                onTriggered: WindowCommands.reload()
            }
            MenuSeparator {}
            Action {
                text: qsTr("Einstellungen …")
                shortcut: "Ctrl+,"
                enabled: window.settingsWindow !== null
                onTriggered: settingsLoader.active = true
            }
            MenuSeparator {}
            Action {
                text: qsTr("Beenden")
                shortcut: "Ctrl+Q"
                onTriggered: Qt.quit()
            }
        }
        Menu {
            id: collectionMenu
            objectName: "collectionMenu"
            title: qsTr("Sammlung")
            Action {
                objectName: "toggleCollectionAction"
                text: AppState.showCollection ? qsTr("Sammlung ausblenden") : qsTr("Sammlung einblenden")
                shortcut: "Ctrl+Shift+K"
                onTriggered: AppState.toggleCollection()
            }
            Action {
                text: qsTr("Aktuellen Chat sammeln")
                shortcut: "Ctrl+D"
                enabled: AppState.selectedConversationId.length > 0
                onTriggered: WindowCommands.collectCurrentChat()
            }
            MenuSeparator {}
            Action {
                text: qsTr("Favoriten anzeigen")
                shortcut: "Ctrl+Shift+F"
                onTriggered: AppState.mode = AppState.Favorites
            }
        }
    }

    SplitView {
        id: split
        anchors.fill: parent
        orientation: Qt.Horizontal

        handle: Rectangle {
            implicitWidth: 1
            color: Theme.border
        }

        SidebarColumn {
            objectName: "sidebarColumn"
            SplitView.preferredWidth: 300
            SplitView.minimumWidth: 260
            SplitView.maximumWidth: 420
            content: window.sidebar
        }

        Rectangle {
            objectName: "detailColumn"
            SplitView.fillWidth: true
            SplitView.minimumWidth: 360
            color: Theme.background

            // The toolbar has the detail area's ground, so that nothing scrolls under its button.
            Rectangle {
                id: toolbar
                objectName: "toolbar"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: Theme.toolbarHeight
                color: Theme.background

                CollectionButton {
                    objectName: "collectionButton"
                    anchors.right: parent.right
                    anchors.rightMargin: Theme.spacingM
                    anchors.verticalCenter: parent.verticalCenter
                    count: WindowCommands.badgeCount
                    onClicked: AppState.toggleCollection()
                }
            }

            DetailArea {
                objectName: "detailArea"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: toolbar.bottom
                anchors.bottom: parent.bottom
                welcome: window.welcome
                conversation: window.conversation
                favorites: window.favorites
            }
        }

        CollectionPane {
            objectName: "collectionPane"
            visible: AppState.showCollection
            SplitView.preferredWidth: 340
            SplitView.minimumWidth: 300
            SplitView.maximumWidth: 480
            content: window.collectionPanel
        }
    }

    DropArea {
        anchors.fill: parent
        onEntered: (drag) => { drag.accepted = drag.hasUrls }
        onDropped: (drop) => { if (WindowCommands.drop(drop.urls)) drop.accept(Qt.CopyAction) }
    }

    SheetHost {
        handover: window.handoverSheet
        result: window.resultViewer
        imageViewer: window.imageViewer
        whatsNew: window.whatsNewSheet
    }

    // "Fehler": a failed import, or a failed save of the collections or favourites, shown once
    // each; closing the alert in any way clears the error it showed.
    ErrorAlert {
        id: errorAlert
        objectName: "errorAlert"
        // Which store's error shows: 0 library, 1 collections, 2 favourites, -1 none.
        property int source: -1
        onCleared: {
            // Forget the source first: clearing it may already bring up the next error.
            var shown = source
            source = -1
            if (shown === 0) LibraryStore.lastError = ""
            else if (shown === 1) CollectionStore.lastError = ""
            else if (shown === 2) FavoritesStore.lastError = ""
            nextError.restart()
        }
    }

    function showError() {
        if (errorAlert.visible) return
        if (LibraryStore.lastError.length > 0) window.openError(0, LibraryStore.lastError)
        else if (CollectionStore.lastError.length > 0) window.openError(1, CollectionStore.lastError)
        else if (FavoritesStore.lastError.length > 0) window.openError(2, FavoritesStore.lastError)
    }

    function openError(source: int, message: string) {
        errorAlert.source = source
        errorAlert.message = message
        errorAlert.open()
    }

    // The next error shows once the alert that closed is gone.
    Timer {
        id: nextError
        interval: 0
        onTriggered: window.showError()
    }

    Connections {
        target: LibraryStore
        function onLastErrorChanged() { window.showError() }
    }
    Connections {
        target: CollectionStore
        function onLastErrorChanged() { window.showError() }
    }
    Connections {
        target: FavoritesStore
        function onLastErrorChanged() { window.showError() }
    }

    DialogHost {
        objectName: "dialogHost"
    }

    Loader {
        id: settingsLoader
        active: false
        sourceComponent: window.settingsWindow
    }

    // Each time the window's content is shown the library is (re)loaded; a reload while one
    // runs returns at once.
    Component.onCompleted: {
        LibraryStore.reload()
        WindowCommands.checkWhatsNew()
        showError()
    }
}
