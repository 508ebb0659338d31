import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt.labs.folderlistmodel
import Brinquell

// The window's own chooser of a file or folder, for desktops without a chooser of their own:
// in the theme's colours and in German. Folders open with a double click or Return; "Öffnen"
// takes the selected file, "Ordner wählen" the selected folder or, with none selected, the
// folder shown.
Popup {
    id: chooser
    objectName: "fileChooser"

    property string title
    property string message
    property list<string> nameFilters: []
    property bool files: true
    property bool folders: false

    // The chosen location; `rejected` when cancelled in any way.
    signal accepted(url location)
    signal rejected()

    property bool answered: false
    // The folder shown (the folder model tells of a new folder only once it is read).
    property url shownFolder
    // The folder shown is read (its rows are those of the folder shown).
    readonly property bool listed: folderModel.status === FolderListModel.Ready

    // Shows the chooser for one request, starting in `folder`.
    function start(title: string, message: string, folder: url, nameFilters: var, files: bool, folders: bool) {
        chooser.title = title
        chooser.message = message
        chooser.nameFilters = nameFilters
        chooser.files = files
        chooser.folders = folders
        chooser.enterFolder(folder)
        chooser.answered = false
        chooser.open()
        list.forceActiveFocus()
    }

    function finish(location: url) {
        if (chooser.answered) return
        chooser.answered = true
        chooser.close()
        chooser.accepted(location)
    }

    function enterFolder(location: url) {
        chooser.shownFolder = location
        folderModel.folder = location
        pathField.text = Dialogs.localPath(location)
        list.currentIndex = -1
    }

    readonly property url parentFolder: Dialogs.parentFolder(chooser.shownFolder)

    function goUp() {
        if (String(chooser.parentFolder).length > 0) chooser.enterFolder(chooser.parentFolder)
    }

    readonly property bool selectionIsFolder: list.currentIndex >= 0 && folderModel.isFolder(list.currentIndex)

    // Return on a row, a double click or "Öffnen": a folder is entered, a file is chosen.
    function openCurrent() {
        if (list.currentIndex < 0) return
        const location = folderModel.get(list.currentIndex, "fileUrl")
        if (folderModel.isFolder(list.currentIndex)) chooser.enterFolder(location)
        else chooser.finish(location)
    }

    function chooseFolder() {
        chooser.finish(chooser.selectionIsFolder ? folderModel.get(list.currentIndex, "fileUrl") : chooser.shownFolder)
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(640, parent ? parent.width - 80 : 640)
    height: Math.min(480, parent ? parent.height - 80 : 480)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 16
    onClosed: if (!chooser.answered) { chooser.answered = true; chooser.rejected() }

    background: Rectangle {
        color: Theme.card
        border.color: Theme.border
        radius: Theme.radiusL
    }

    FolderListModel {
        id: folderModel
        showDirsFirst: true
        showDotAndDotDot: false
        showHidden: false
        showFiles: chooser.files
        sortCaseSensitive: false
        nameFilters: Dialogs.filterPatterns(chooser.nameFilters)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 10

        Label {
            Layout.fillWidth: true
            text: chooser.title
            textFormat: Text.PlainText
            color: Theme.primaryText
            font: Theme.title
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            visible: chooser.message.length > 0
            text: chooser.message
            textFormat: Text.PlainText
            color: Theme.secondaryText
            font: Theme.body
            wrapMode: Text.Wrap
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            DialogButton {
                objectName: "chooserUp"
                text: ""
                implicitWidth: 32
                enabled: String(chooser.parentFolder).length > 0
                Accessible.name: qsTr("Übergeordneter Ordner")
                HoverToolTip { text: qsTr("Übergeordneter Ordner") }
                onClicked: chooser.goUp()
                Icon {
                    anchors.centerIn: parent
                    name: "arrow.up"
                    color: Theme.primaryText
                    size: 14
                }
            }
            TextField {
                id: pathField
                objectName: "chooserPath"
                Layout.fillWidth: true
                color: Theme.primaryText
                selectionColor: Theme.selection
                selectedTextColor: Theme.primaryText
                font: Theme.body
                Accessible.name: qsTr("Ordner")
                background: Rectangle {
                    implicitHeight: 28
                    radius: Theme.radiusM
                    color: Theme.background
                    border.color: pathField.activeFocus ? Theme.accent : Theme.border
                    border.width: pathField.activeFocus ? 2 : 1
                }
                // A typed folder is shown on Return (the text is set with each folder shown).
                Keys.onReturnPressed: chooser.enterFolder(Dialogs.localUrl(text))
                Keys.onEnterPressed: chooser.enterFolder(Dialogs.localUrl(text))
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: Theme.background
            border.color: list.activeFocus ? Theme.accent : Theme.border
            radius: Theme.radiusM

            ListView {
                id: list
                objectName: "chooserList"
                anchors.fill: parent
                anchors.margins: 1
                clip: true
                model: folderModel
                focus: true
                keyNavigationEnabled: true
                highlightMoveDuration: 0
                boundsBehavior: Flickable.StopAtBounds
                activeFocusOnTab: true
                Accessible.role: Accessible.List
                Accessible.name: qsTr("Inhalt des Ordners")
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                Keys.onReturnPressed: chooser.openCurrent()
                Keys.onEnterPressed: chooser.openCurrent()
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Backspace) {
                        chooser.goUp()
                        event.accepted = true
                    } else if (event.key === Qt.Key_Home && list.count > 0) {
                        list.currentIndex = 0
                        event.accepted = true
                    } else if (event.key === Qt.Key_End && list.count > 0) {
                        list.currentIndex = list.count - 1
                        event.accepted = true
                    }
                }

                // A click selects a row, a double click opens it.
                TapHandler {
                    onTapped: (point) => {
                        const row = list.indexAt(point.position.x + list.contentX, point.position.y + list.contentY)
                        if (row >= 0) list.currentIndex = row
                    }
                    onDoubleTapped: (point) => {
                        const row = list.indexAt(point.position.x + list.contentX, point.position.y + list.contentY)
                        if (row < 0) return
                        list.currentIndex = row
                        chooser.openCurrent()
                    }
                }

                delegate: Rectangle {
                    id: row
                    required property int index
                    required property string fileName
                    required property bool fileIsDir
                    required property date fileModified

                    width: ListView.view.width
                    height: 28
                    color: row.ListView.isCurrentItem ? Theme.selection : hover.hovered ? Theme.codeBackground : "transparent"
                    Accessible.role: Accessible.ListItem
                    Accessible.name: row.fileName
                    Accessible.selected: row.ListView.isCurrentItem

                    HoverHandler { id: hover }

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 10
                        anchors.rightMargin: 10
                        spacing: 8
                        Icon {
                            name: row.fileIsDir ? "folder" : "doc"
                            color: row.fileIsDir ? Theme.accent : Theme.secondaryText
                            size: 15
                        }
                        Text {
                            Layout.fillWidth: true
                            text: row.fileName
                            textFormat: Text.PlainText
                            color: Theme.primaryText
                            font: Theme.body
                            elide: Text.ElideMiddle
                        }
                        Text {
                            visible: !row.fileIsDir
                            text: Theme.shortDisplay(row.fileModified)
                            textFormat: Text.PlainText
                            color: Theme.secondaryText
                            font: Theme.callout
                        }
                    }
                }

                Label {
                    anchors.centerIn: parent
                    visible: list.count === 0 && chooser.listed
                    text: qsTr("Dieser Ordner ist leer.")
                    textFormat: Text.PlainText
                    color: Theme.secondaryText
                    font: Theme.body
                }
            }
        }

        Label {
            objectName: "chooserFilter"
            Layout.fillWidth: true
            visible: chooser.files && chooser.nameFilters.length > 0
            text: qsTr("Dateitypen: %1").arg(Dialogs.filterSummary(chooser.nameFilters))
            textFormat: Text.PlainText
            color: Theme.secondaryText
            font: Theme.callout
            wrapMode: Text.Wrap
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Item { Layout.fillWidth: true }
            DialogButton {
                objectName: "chooserCancel"
                text: qsTr("Abbrechen")
                onClicked: chooser.close()
            }
            DialogButton {
                objectName: "chooserChooseFolder"
                visible: chooser.folders
                isDefault: !chooser.files
                text: qsTr("Ordner wählen")
                onClicked: chooser.chooseFolder()
            }
            DialogButton {
                objectName: "chooserOpen"
                visible: chooser.files
                isDefault: true
                enabled: list.currentIndex >= 0
                text: qsTr("Öffnen")
                onClicked: chooser.openCurrent()
            }
        }
    }
}
