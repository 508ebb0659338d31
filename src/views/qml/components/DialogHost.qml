import QtQuick
import QtQuick.Dialogs
import Brinquell

// Shows the dialogs that C++ flows ask for. The queue lives in `Dialogs`: it signals one request
// at a time, when its turn comes, and takes the answer to the request shown. Files and folders
// are chosen with the desktop's chooser where one answers, else with the window's own; saving
// never goes through Qt's stock dialog (the desktop's chooser for saving is asked from C++).
Item {
    id: host

    // Off when something else (a test) answers the requests by their tokens.
    property bool showsDialogs: true

    Connections {
        target: Dialogs
        enabled: host.showsDialogs
        function onQuestionRequested(token: int, title: string, message: string, buttons: var) {
            question.ask(title, message, buttons)
        }
        function onMessageRequested(token: int, title: string, message: string) {
            question.ask(title, message, [qsTr("OK")])
        }
        function onSaveRequested(token: int, title: string, folder: url, suggestedName: string, nameFilters: var) {
            ownChooser.startSave(title, folder, suggestedName, nameFilters)
        }
        function onOpenRequested(token: int, title: string, message: string, folder: url, nameFilters: var,
                                 files: bool, folders: bool) {
            if (!Dialogs.desktopChooser) ownChooser.start(title, message, folder, nameFilters, files, folders)
            else if (files) openDialog.ask(title, folder, nameFilters)
            else folderDialog.ask(title, folder)
        }
    }

    QuestionDialog {
        id: question
        onAnswered: (index) => Dialogs.answerShown(index)
    }

    FileChooser {
        id: ownChooser
        onAccepted: (location) => Dialogs.chooseShown(location)
        onRejected: Dialogs.chooseShown("")
    }

    FileDialog {
        id: openDialog
        fileMode: FileDialog.OpenFile
        function ask(title: string, folder: url, filters: var) {
            openDialog.title = title
            openDialog.currentFolder = folder
            openDialog.nameFilters = filters
            openDialog.open()
        }
        onAccepted: Dialogs.chooseShown(selectedFile)
        onRejected: Dialogs.chooseShown("")
    }
    FolderDialog {
        id: folderDialog
        function ask(title: string, folder: url) {
            folderDialog.title = title
            folderDialog.currentFolder = folder
            folderDialog.open()
        }
        onAccepted: Dialogs.chooseShown(selectedFolder)
        onRejected: Dialogs.chooseShown("")
    }
}
