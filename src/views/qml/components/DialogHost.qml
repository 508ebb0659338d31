import QtQuick
import QtQuick.Dialogs
import Brinquell

// Shows the dialogs that C++ flows ask for. The queue lives in `Dialogs`: it signals one request
// at a time, when its turn comes, and takes the answer to the request shown. Files and folders
// are chosen with the desktop's chooser where one answers, else with the window's own; saving
// never goes through Qt's stock dialog (the desktop's chooser for saving is asked from C++).
// Each window has a host: a chooser opens over the window that asked for it, which is in front
// again once the chooser has closed; the main window's host shows every other request.
Item {
    id: host

    // Off when something else (a test) answers the requests by their tokens.
    property bool showsDialogs: true
    // Shows the requests of no window in particular (the main window's host).
    property bool forEveryWindow: false

    function asksHere(window: QtObject): bool {
        return window === null ? host.forEveryWindow : window === host.Window.window
    }

    // Back to the window a desktop's chooser belongs to (the window's own chooser never leaves it).
    function returnToWindow() {
        const window = host.Window.window
        if (window === null) return
        window.raise()
        window.requestActivate()
    }

    Connections {
        target: Dialogs
        enabled: host.showsDialogs
        function onQuestionRequested(token: int, title: string, message: string, buttons: var) {
            if (host.forEveryWindow) question.ask(title, message, buttons)
        }
        function onMessageRequested(token: int, title: string, message: string) {
            if (host.forEveryWindow) question.ask(title, message, [qsTr("OK")])
        }
        function onSaveRequested(token: int, title: string, folder: url, suggestedName: string, nameFilters: var) {
            if (host.forEveryWindow) ownChooser.startSave(title, folder, suggestedName, nameFilters)
        }
        function onOpenRequested(token: int, title: string, message: string, folder: url, nameFilters: var,
                                 files: bool, folders: bool, window: QtObject) {
            if (!host.asksHere(window)) return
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
        onAccepted: { host.returnToWindow(); Dialogs.chooseShown(selectedFile) }
        onRejected: { host.returnToWindow(); Dialogs.chooseShown("") }
    }
    FolderDialog {
        id: folderDialog
        function ask(title: string, folder: url) {
            folderDialog.title = title
            folderDialog.currentFolder = folder
            folderDialog.open()
        }
        onAccepted: { host.returnToWindow(); Dialogs.chooseShown(selectedFolder) }
        onRejected: { host.returnToWindow(); Dialogs.chooseShown("") }
    }
}
