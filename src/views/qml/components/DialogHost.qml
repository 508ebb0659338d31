import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Brinquell

// Shows the dialogs that C++ flows ask for, one after the other in the order asked, and
// reports back with each request's own token: a second request waits for the first instead of
// taking its place. Files and folders are chosen with the desktop's chooser where one answers,
// else with the window's own.
Item {
    id: host

    // Off when something else (a test) answers the requests.
    property bool showsDialogs: true

    // Requests not yet shown, and the one shown: {kind, token, ...}.
    property var pending: []
    property var current: null

    function enqueue(request) {
        host.pending.push(request)
        host.showNext()
    }

    function showNext() {
        if (host.current !== null || host.pending.length === 0) return
        const r = host.pending.shift()
        host.current = r
        if (r.kind === "question") {
            question.ask(r.title, r.message, r.buttons)
        } else if (r.kind === "message") {
            question.ask(r.title, r.message, [qsTr("OK")])
        } else if (r.kind === "open" && !Dialogs.desktopChooser) {
            ownChooser.start(r.title, r.message, r.folder, r.nameFilters, r.files, r.folders)
        } else if (r.kind === "open" && !r.files) {
            folderDialog.title = r.title
            folderDialog.currentFolder = r.folder
            folderDialog.open()
        } else if (r.kind === "open") {
            openDialog.title = r.title
            openDialog.currentFolder = r.folder
            openDialog.nameFilters = r.nameFilters
            openDialog.open()
        } else {
            saveDialog.title = r.title
            saveDialog.currentFolder = r.folder
            saveDialog.selectedFile = r.folder + "/" + r.suggestedName
            saveDialog.nameFilters = r.nameFilters
            saveDialog.open()
        }
    }

    // Ends the shown request: `report` answers its caller, then the next request comes up.
    function finish(report) {
        const r = host.current
        if (r === null) return
        host.current = null
        report(r)
        Qt.callLater(host.showNext)
    }

    Connections {
        target: Dialogs
        enabled: host.showsDialogs
        function onOpenRequested(token, title, message, folder, nameFilters, files, folders) {
            // Locations are kept as texts: the signal's own values do not outlive its handler.
            host.enqueue({kind: "open", token: token, title: title, message: message, folder: String(folder),
                          nameFilters: nameFilters, files: files, folders: folders})
        }
        function onSaveRequested(token, title, folder, suggestedName, nameFilters) {
            host.enqueue({kind: "save", token: token, title: title, folder: String(folder),
                          suggestedName: suggestedName, nameFilters: nameFilters})
        }
        function onMessageRequested(token, title, message) {
            host.enqueue({kind: "message", token: token, title: title, message: message})
        }
        function onQuestionRequested(token, title, message, buttons) {
            host.enqueue({kind: "question", token: token, title: title, message: message, buttons: buttons})
        }
    }

    QuestionDialog {
        id: question
        onAnswered: (index) => host.finish((r) => {
            if (r.kind === "message") Dialogs.closed(r.token)
            else Dialogs.answered(r.token, index)
        })
    }

    FileChooser {
        id: ownChooser
        onAccepted: (location) => host.finish((r) => Dialogs.chosen(r.token, location))
        onRejected: host.finish((r) => Dialogs.chosen(r.token, ""))
    }

    FileDialog {
        id: openDialog
        fileMode: FileDialog.OpenFile
        onAccepted: host.finish((r) => Dialogs.chosen(r.token, selectedFile))
        onRejected: host.finish((r) => Dialogs.chosen(r.token, ""))
    }
    FolderDialog {
        id: folderDialog
        onAccepted: host.finish((r) => Dialogs.chosen(r.token, selectedFolder))
        onRejected: host.finish((r) => Dialogs.chosen(r.token, ""))
    }
    FileDialog {
        id: saveDialog
        fileMode: FileDialog.SaveFile
        onAccepted: host.finish((r) => Dialogs.chosen(r.token, selectedFile))
        onRejected: host.finish((r) => Dialogs.chosen(r.token, ""))
    }
}
