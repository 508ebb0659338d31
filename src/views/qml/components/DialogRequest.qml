import QtQuick
import QtQuick.Dialogs
import Brinquell

// One request to the dialog host, of a kind ("question", "message", "open", "save") and with
// its own token; the requests not yet shown wait in a chain. A request shows itself with the
// host's dialogs and sends its answer itself.
QtObject {
    property string kind
    property int token
    property string title
    property string message
    property url folder
    property var nameFilters: []
    property bool files
    property bool folders
    property string suggestedName
    property var buttons: []
    property QtObject behind: null

    // The request after this one in the chain.
    function following(): QtObject { return behind }
    function link(request: QtObject) { behind = request }

    function show(question: QuestionDialog, ownChooser: FileChooser, openDialog: FileDialog,
                  folderDialog: FolderDialog) {
        if (kind === "question") {
            question.ask(title, message, buttons)
        } else if (kind === "message") {
            question.ask(title, message, [qsTr("OK")])
        } else if (kind === "save") {
            // The desktop's chooser for saving is asked from C++; this is the window's own.
            ownChooser.startSave(title, folder, suggestedName, nameFilters)
        } else if (!Dialogs.desktopChooser) {
            ownChooser.start(title, message, folder, nameFilters, files, folders)
        } else if (!files) {
            folderDialog.title = title
            folderDialog.currentFolder = folder
            folderDialog.open()
        } else {
            openDialog.title = title
            openDialog.currentFolder = folder
            openDialog.nameFilters = nameFilters
            openDialog.open()
        }
    }

    // The pressed button's index (-1 when dismissed); a message is only closed.
    function answer(index: int) {
        if (kind === "message") Dialogs.closed(token)
        else Dialogs.answered(token, index)
    }
    // The chosen location, empty when cancelled.
    function choose(location: url) { Dialogs.chosen(token, location) }
}
