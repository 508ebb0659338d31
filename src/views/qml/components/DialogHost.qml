import QtQuick
import QtQuick.Dialogs
import Brinquell

// Shows the dialogs that C++ flows ask for, one after the other in the order asked, and
// reports back with each request's own token: a second request waits for the first instead of
// taking its place. Files and folders are chosen with the desktop's chooser where one answers,
// else with the window's own; saving never goes through Qt's stock dialog.
Item {
    id: host

    // Off when something else (a test) answers the requests.
    property bool showsDialogs: true

    Component {
        id: requestMaker
        DialogRequest {}
    }

    // The first and last request not yet shown, and the one shown.
    property DialogRequest first: null
    property DialogRequest last: null
    property DialogRequest current: null

    function makeRequest(kind: string, token: int): DialogRequest {
        var r = requestMaker.createObject(host) as DialogRequest
        r.kind = kind
        r.token = token
        return r
    }

    function enqueue(request: DialogRequest) {
        if (host.last === null) host.first = request
        else host.last.link(request)
        host.last = request
        host.showNext()
    }

    function showNext() {
        if (host.current !== null || host.first === null) return
        var r = host.first
        host.first = r.following() as DialogRequest
        r.link(null)
        if (host.first === null) host.last = null
        host.current = r
        r.show(question, ownChooser, openDialog, folderDialog)
    }

    // Ends the shown request and gives it back to be answered (null when none is shown); the
    // next request comes up after the answer.
    function finish(): DialogRequest {
        var r = host.current
        if (r === null) return null
        host.current = null
        nextTimer.start()
        return r
    }

    function chosen(location: url) {
        var r = host.finish()
        if (r === null) return
        r.choose(location)
        r.destroy()
    }
    function answered(index: int) {
        var r = host.finish()
        if (r === null) return
        r.answer(index)
        r.destroy()
    }

    // The next request comes up once the answer's handling is done.
    Timer {
        id: nextTimer
        interval: 0
        onTriggered: host.showNext()
    }

    Connections {
        target: Dialogs
        enabled: host.showsDialogs
        function onOpenRequested(token: int, title: string, message: string, folder: url, nameFilters: var,
                                 files: bool, folders: bool) {
            var r = host.makeRequest("open", token)
            r.title = title
            r.message = message
            r.folder = folder
            r.nameFilters = nameFilters
            r.files = files
            r.folders = folders
            host.enqueue(r)
        }
        function onSaveRequested(token: int, title: string, folder: url, suggestedName: string, nameFilters: var) {
            var r = host.makeRequest("save", token)
            r.title = title
            r.folder = folder
            r.suggestedName = suggestedName
            r.nameFilters = nameFilters
            host.enqueue(r)
        }
        function onMessageRequested(token: int, title: string, message: string) {
            var r = host.makeRequest("message", token)
            r.title = title
            r.message = message
            host.enqueue(r)
        }
        function onQuestionRequested(token: int, title: string, message: string, buttons: var) {
            var r = host.makeRequest("question", token)
            r.title = title
            r.message = message
            r.buttons = buttons
            host.enqueue(r)
        }
    }

    QuestionDialog {
        id: question
        onAnswered: (index) => host.answered(index)
    }

    FileChooser {
        id: ownChooser
        onAccepted: (location) => host.chosen(location)
        onRejected: host.chosen("")
    }

    FileDialog {
        id: openDialog
        fileMode: FileDialog.OpenFile
        onAccepted: host.chosen(selectedFile)
        onRejected: host.chosen("")
    }
    FolderDialog {
        id: folderDialog
        onAccepted: host.chosen(selectedFolder)
        onRejected: host.chosen("")
    }
}
