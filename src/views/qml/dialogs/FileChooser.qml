import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt.labs.folderlistmodel
import Brinquell

// The window's own chooser of a file or folder, for desktops without a chooser of their own:
// in the theme's colours and the interface language. Folders open with a double click or
// Return; "Öffnen" takes the selected file, "Ordner wählen" the selected folder or, with none
// selected, the folder shown. A path typed into the path line ("~" is the home folder) is
// taken on Return or by the button: a folder is shown, a file chosen (in the save form, its
// folder shown and its name saved to). In its save form it has a name field and "Sichern": it
// asks before a file is replaced (cancel is the default) and says so when the folder is missing
// or the name is a folder, without closing.
Popup {
    id: chooser
    objectName: "fileChooser"

    property string title
    property string message
    property list<string> nameFilters: []
    property bool files: true
    property bool folders: false
    // The save form: a name field and "Sichern" in place of "Öffnen".
    property bool saving: false
    // What is wrong with the typed name (the save form), empty when nothing.
    property string problem
    // The file a confirmed replace question writes to.
    property url replacing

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
        chooser.saving = false
        chooser.problem = ""
        chooser.enterFolder(folder)
        chooser.answered = false
        chooser.open()
        list.forceActiveFocus()
    }

    // Shows the save form, in `folder` with `name` proposed (its stem selected for typing).
    function startSave(title: string, folder: url, name: string, nameFilters: var) {
        chooser.title = title
        chooser.message = ""
        chooser.nameFilters = nameFilters
        chooser.files = true
        chooser.folders = false
        chooser.saving = true
        chooser.enterFolder(folder)
        nameField.text = name
        chooser.problem = ""
        chooser.answered = false
        chooser.open()
        nameField.forceActiveFocus()
        const dot = name.lastIndexOf(".")
        nameField.select(0, dot > 0 ? dot : name.length)
    }

    // The save form's "Sichern": writes where the name leads once nothing speaks against it.
    function save() {
        const state = Dialogs.saveCheck(chooser.shownFolder, nameField.text, chooser.nameFilters)
        if (state === "ok") {
            chooser.finish(Dialogs.saveLocation(chooser.shownFolder, nameField.text, chooser.nameFilters))
        } else if (state === "exists") {
            chooser.replacing = Dialogs.saveLocation(chooser.shownFolder, nameField.text, chooser.nameFilters)
            replaceQuestion.ask(Dialogs.saveProblem(chooser.shownFolder, nameField.text, chooser.nameFilters),
                                Dialogs.replaceDetail(chooser.shownFolder, nameField.text, chooser.nameFilters),
                                [qsTr("Abbrechen"), qsTr("Ersetzen")])
        } else if (state !== "noName") {
            chooser.problem = Dialogs.saveProblem(chooser.shownFolder, nameField.text, chooser.nameFilters)
            nameField.forceActiveFocus()
        }
    }

    function finish(location: url) {
        if (chooser.answered) return
        chooser.answered = true
        chooser.close()
        chooser.accepted(location)
    }

    // A folder that is gone (or was never there) shows the nearest one above it that exists,
    // so that the path line and the list always name the same folder.
    function enterFolder(location: url) {
        const shown = Dialogs.existingFolder(location)
        chooser.shownFolder = shown
        folderModel.folder = shown
        pathField.text = Dialogs.localPath(shown)
        list.currentIndex = -1
        chooser.problem = ""
    }

    readonly property url parentFolder: Dialogs.parentFolder(chooser.shownFolder)

    function goUp() {
        if (String(chooser.parentFolder).length > 0) chooser.enterFolder(chooser.parentFolder)
    }

    readonly property bool selectionIsFolder: list.currentIndex >= 0 && folderModel.isFolder(list.currentIndex)

    // Return on a row, a double click or "Öffnen": a folder is entered, a file is chosen (in
    // the save form its name is taken and saved to).
    function openCurrent() {
        if (list.currentIndex < 0) return
        const location = folderModel.get(list.currentIndex, "fileUrl")
        if (folderModel.isFolder(list.currentIndex)) {
            chooser.enterFolder(location)
        } else if (chooser.saving) {
            nameField.text = folderModel.get(list.currentIndex, "fileName")
            chooser.save()
        } else {
            chooser.finish(location)
        }
    }

    function chooseFolder() {
        chooser.finish(chooser.selectionIsFolder ? folderModel.get(list.currentIndex, "fileUrl") : chooser.shownFolder)
    }

    // The path line holds a place the user typed, not the folder shown.
    readonly property bool pathTyped: pathField.text !== Dialogs.localPath(chooser.shownFolder)

    // Takes the typed place. A folder is shown; with `finishing` (the button "Ordner wählen"
    // or "Sichern") it is chosen, or the name saved into it. A file is chosen; in the save form
    // its folder is shown and its name saved to, as is a name that is not there yet. A place
    // that is not there is told.
    function takeTypedPath(finishing: bool) {
        const kind = Dialogs.typedKind(chooser.shownFolder, pathField.text)
        const location = Dialogs.typedLocation(chooser.shownFolder, pathField.text)
        if (kind === "folder" && finishing && !chooser.saving) {
            chooser.finish(location)
        } else if (kind === "folder") {
            chooser.enterFolder(location)
            if (finishing) chooser.save()
        } else if (kind === "missingFolder" || (kind === "missing" && !chooser.saving)) {
            chooser.problem = Dialogs.typedProblem(chooser.shownFolder, pathField.text)
        } else if (chooser.saving) {
            nameField.text = Dialogs.typedName(chooser.shownFolder, pathField.text)
            chooser.enterFolder(Dialogs.typedFolder(chooser.shownFolder, pathField.text))
            chooser.save()
        } else if (chooser.files) {
            chooser.finish(location)
        } else {
            chooser.enterFolder(Dialogs.typedFolder(chooser.shownFolder, pathField.text))
        }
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

    QuestionDialog {
        id: replaceQuestion
        objectName: "replaceQuestion"
        onAnswered: (index) => {
            if (index === 1) chooser.finish(chooser.replacing)
            else nameField.forceActiveFocus()
        }
    }

    FolderListModel {
        id: folderModel
        showDirsFirst: true
        showDotAndDotDot: false
        showHidden: false
        showFiles: chooser.files
        sortCaseSensitive: false
        // A type matches in any case, as the save form's rule has it: "n3.MD" is Markdown.
        caseSensitive: false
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
            visible: chooser.saving
            Layout.fillWidth: true
            spacing: 8
            Label {
                text: qsTr("Name:")
                color: Theme.primaryText
                font: Theme.body
            }
            ThemedTextField {
                id: nameField
                objectName: "chooserName"
                Layout.fillWidth: true
                Accessible.name: qsTr("Dateiname")
                onTextEdited: chooser.problem = ""
                Keys.onReturnPressed: chooser.save()
                Keys.onEnterPressed: chooser.save()
                // Down goes to the folder's list.
                Keys.onDownPressed: list.forceActiveFocus()
            }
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
                background: FieldFrame {
                    color: Theme.background
                    focused: pathField.activeFocus
                }
                // A typed place is taken on Return (the text is set with each folder shown).
                onTextEdited: chooser.problem = ""
                Keys.onReturnPressed: chooser.takeTypedPath(false)
                Keys.onEnterPressed: chooser.takeTypedPath(false)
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

                // A click selects a row (in the save form a file's name becomes the name), a
                // double click opens it. Either gives the list the keys, so that Return opens
                // the row clicked, not whatever button was pressed before.
                TapHandler {
                    onTapped: (point) => {
                        const row = list.indexAt(point.position.x + list.contentX, point.position.y + list.contentY)
                        if (row < 0) return
                        list.forceActiveFocus(Qt.MouseFocusReason)
                        list.currentIndex = row
                        if (chooser.saving && !folderModel.isFolder(row))
                            nameField.text = folderModel.get(row, "fileName")
                    }
                    onDoubleTapped: (point) => {
                        const row = list.indexAt(point.position.x + list.contentX, point.position.y + list.contentY)
                        if (row < 0) return
                        list.forceActiveFocus(Qt.MouseFocusReason)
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
                    objectName: "chooserEmpty"
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, list.width - 2 * Theme.spacingL)
                    visible: list.count === 0 && chooser.listed
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    // Only a folder that holds nothing is called empty.
                    text: Dialogs.folderIsEmpty(chooser.shownFolder) || !visible ? qsTr("Dieser Ordner ist leer.")
                        : chooser.files ? qsTr("Keine passende Datei in diesem Ordner.")
                        : qsTr("Dieser Ordner hat keine Unterordner.")
                    textFormat: Text.PlainText
                    color: Theme.secondaryText
                    font: Theme.body
                }
            }
        }

        RowLayout {
            objectName: "chooserProblem"
            visible: chooser.problem.length > 0
            Layout.fillWidth: true
            spacing: Theme.spacingS
            Icon {
                Layout.alignment: Qt.AlignTop
                name: "exclamationmark.triangle.fill"
                color: Theme.failure
                size: Theme.iconM
            }
            Label {
                objectName: "chooserProblemText"
                Layout.fillWidth: true
                text: chooser.problem
                color: Theme.primaryText
                font: Theme.body
                wrapMode: Text.Wrap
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
                onClicked: chooser.pathTyped ? chooser.takeTypedPath(true) : chooser.chooseFolder()
            }
            DialogButton {
                objectName: "chooserSave"
                visible: chooser.saving
                isDefault: true
                enabled: nameField.text.trim().length > 0
                text: qsTr("Sichern")
                onClicked: chooser.pathTyped ? chooser.takeTypedPath(true) : chooser.save()
            }
            DialogButton {
                objectName: "chooserOpen"
                visible: chooser.files && !chooser.saving
                isDefault: true
                enabled: list.currentIndex >= 0 || chooser.pathTyped
                text: qsTr("Öffnen")
                onClicked: chooser.pathTyped ? chooser.takeTypedPath(false) : chooser.openCurrent()
            }
        }
    }
}
