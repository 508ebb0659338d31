import QtQuick
import QtQuick.Controls
import Brinquell

// The main window: sidebar column, detail area with its toolbar, the collection pane, the
// sheets, the "Fehler" alert and the window-wide drop target for a claude.ai export.
ThemedWindow {
    id: window

    // The sheets, each made while it is shown.
    property Component handoverSheet: Component { HandoverSheet {} }
    property Component resultViewer: Component { ResultViewer {} }
    property Component imageViewer: Component { ImageViewerSheet {} }
    property Component whatsNewSheet: Component { WhatsNewSheet {} }
    property Component settingsWindow: Component { SettingsWindow {} }

    title: "Brinquell"
    idealWidth: 1320
    idealHeight: 860
    contentMinimumWidth: 980
    contentMinimumHeight: 620
    visible: true

    menuBar: MenuBar {
        id: menuBar
        delegate: MenuBarTitle {}
        Component.onCompleted: MenuKeys.attach(menuBar)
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
        AppMenu {
            id: fileMenu
            objectName: "fileMenu"
            title: qsTr("&Datei")
            Action {
                text: qsTr("claude.ai-Export &importieren …")
                shortcut: "Ctrl+Shift+I"
                onTriggered: WindowCommands.importExport()
            }
            Action {
                objectName: "importFolderAction"
                text: qsTr("Entpackten &Ordner wählen …")
                onTriggered: WindowCommands.importExportFolder()
            }
            Action {
                text: qsTr("&Verlauf neu einlesen")
                shortcut: "Ctrl+R"
                onTriggered: WindowCommands.reload()
            }
            MenuSeparator {}
            Action {
                objectName: "settingsAction"
                text: qsTr("&Einstellungen …")
                shortcut: "Ctrl+,"
                onTriggered: window.openSettings()
            }
            MenuSeparator {}
            Action {
                text: qsTr("&Beenden")
                shortcut: "Ctrl+Q"
                onTriggered: Qt.quit()
            }
        }
        AppMenu {
            id: collectionMenu
            objectName: "collectionMenu"
            title: qsTr("&Sammlung")
            Action {
                objectName: "toggleCollectionAction"
                text: AppState.showCollection ? qsTr("&Sammlung ausblenden") : qsTr("&Sammlung einblenden")
                shortcut: "Ctrl+Shift+K"
                onTriggered: AppState.toggleCollection()
            }
            Action {
                objectName: "collectCurrentAction"
                text: qsTr("Aktuellen &Chat sammeln")
                shortcut: "Ctrl+D"
                enabled: AppState.selectedConversationId.length > 0
                onTriggered: {
                    CollectionStore.toggleWhole(AppState.selectedConversationId)
                    AppState.showCollection = true
                }
            }
            MenuSeparator {}
            Action {
                text: qsTr("&Favoriten anzeigen")
                shortcut: "Ctrl+Shift+F"
                onTriggered: AppState.mode = AppState.Favorites
            }
        }
    }

    // On a screen smaller than the window's minimum the shown panes keep their own minimums
    // and the content keeps the height that the sidebar's fixed parts and the conversation's
    // header need beside a few rows: what does not fit scrolls.
    ScrollingPage {
        id: page
        objectName: "windowPage"
        anchors.fill: parent
        leastWidth: split.sidebarMinimum + split.handleWidth + split.detailMinimum
                    + (collectionPane.visible ? split.handleWidth + 300 : 0)
        leastHeight: 420

        SplitView {
            id: split
            width: page.contentWidth
            height: page.contentHeight
            orientation: Qt.Horizontal

            // Every pane stays inside the window: when the sidebar was widened and the collection
            // pane is open, the sidebar gives way first, down to its minimum; the pane may not grow
            // past what the sidebar's and the detail's minimums leave. The minimums add up to less
            // than the window's minimum width.
            readonly property real handleWidth: 1
            readonly property real detailMinimum: 360
            readonly property real sidebarMinimum: 260
            readonly property real paneMaximum: Math.max(300, Math.min(480, width - sidebarMinimum - detailMinimum
                                                                            - 2 * handleWidth))
            // The width the pane takes when shown: its own (dragged) width within its bounds.
            readonly property real paneWidth: Math.min(Math.max(collectionPane.SplitView.preferredWidth, 300), paneMaximum)

            handle: Rectangle {
                implicitWidth: 1  // handleWidth
                color: Theme.border
            }

            SidebarColumn {
                objectName: "sidebarColumn"
                SplitView.preferredWidth: 300
                SplitView.minimumWidth: split.sidebarMinimum
                SplitView.maximumWidth: Math.max(split.sidebarMinimum,
                                                 Math.min(420, split.width - split.detailMinimum - split.handleWidth
                                                               - (collectionPane.visible ? split.paneWidth + split.handleWidth : 0)))
            }

            Rectangle {
                objectName: "detailColumn"
                SplitView.fillWidth: true
                SplitView.minimumWidth: split.detailMinimum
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
                        count: CollectionStore.activeItemCount
                        onClicked: AppState.toggleCollection()
                    }
                }

                DetailArea {
                    objectName: "detailArea"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: toolbar.bottom
                    anchors.bottom: parent.bottom
                }
            }

            CollectionPane {
                id: collectionPane
                objectName: "collectionPane"
                visible: AppState.showCollection
                SplitView.preferredWidth: 340
                SplitView.minimumWidth: 300
                SplitView.maximumWidth: split.paneMaximum
            }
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

    // "Fehler": the error queue's current message (a failed import or save, a damaged file set
    // aside at start); closing the alert in any way dismisses it and brings up the next one.
    ErrorAlert {
        id: errorAlert
        objectName: "errorAlert"
        message: ErrorQueue.current
        onMessageChanged: window.showError()
        onCleared: ErrorQueue.dismiss()
    }

    function showError() {
        if (errorAlert.message.length > 0 && !errorAlert.visible) errorAlert.open()
    }

    DialogHost {
        objectName: "dialogHost"
        forEveryWindow: true
    }

    // Above the sheets too: a file saved from a sheet is told there.
    TransientNotice {
        parent: Overlay.overlay
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.spacingXL
        z: 10
    }

    Loader {
        id: settingsLoader
        objectName: "settingsLoader"
        active: false
        sourceComponent: window.settingsWindow
    }

    // The settings window is made once and kept: it comes back as it was left.
    function openSettings() {
        settingsLoader.active = true
        var settings = settingsLoader.item as SettingsWindow
        if (settings === null) return
        settings.show()
        settings.raise()
        settings.requestActivate()
    }

    // Each time the window's content is shown the library is (re)loaded; a reload while one
    // runs returns at once.
    Component.onCompleted: {
        LibraryStore.reload()
        AppState.checkWhatsNew()
        showError()
    }
}
