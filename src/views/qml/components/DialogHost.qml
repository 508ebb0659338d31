import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Brinquell

// Shows the dialogs that C++ flows ask for and reports back with each request's token.
Item {
    id: host

    property int openToken: 0
    property int saveToken: 0
    property int folderToken: 0
    property int messageToken: 0
    property int questionToken: 0
    // Off when something else (a test) answers the requests.
    property bool showsDialogs: true

    Connections {
        target: Dialogs
        enabled: host.showsDialogs
        function onOpenRequested(token: int, title: string, message: string, folder: url, nameFilters: var,
                                 folders: bool) {
            host.openToken = token
            openDialog.title = title
            openDialog.currentFolder = folder
            openDialog.nameFilters = nameFilters
            openDialog.open()
        }
        function onSaveRequested(token: int, title: string, folder: url, suggestedName: string,
                                 nameFilters: var) {
            host.saveToken = token
            saveDialog.title = title
            saveDialog.currentFolder = folder
            saveDialog.selectedFile = folder + "/" + suggestedName
            saveDialog.nameFilters = nameFilters
            saveDialog.open()
        }
        function onMessageRequested(token: int, title: string, message: string) {
            host.messageToken = token
            messageDialog.title = title
            messageDialog.text = message
            messageDialog.open()
        }
        function onQuestionRequested(token: int, title: string, message: string, buttons: var) {
            host.questionToken = token
            question.title = title
            question.text = message
            question.buttons = buttons
            question.open()
        }
    }

    FileDialog {
        id: openDialog
        fileMode: FileDialog.OpenFile
        onAccepted: Dialogs.chosen(host.openToken, selectedFile)
        onRejected: Dialogs.chosen(host.openToken, "")
    }
    FileDialog {
        id: saveDialog
        fileMode: FileDialog.SaveFile
        onAccepted: Dialogs.chosen(host.saveToken, selectedFile)
        onRejected: Dialogs.chosen(host.saveToken, "")
    }
    MessageDialog {
        id: messageDialog
        onAccepted: Dialogs.closed(host.messageToken)
        onRejected: Dialogs.closed(host.messageToken)
    }
    Dialog {
        id: question
        property string text
        property list<string> buttons: []
        modal: true
        anchors.centerIn: Overlay.overlay
        closePolicy: Popup.CloseOnEscape
        onRejected: Dialogs.answered(host.questionToken, -1)
        // Answers with the index of the pressed button; a question offers at most three.
        function choose(index: int) {
            question.close()
            Dialogs.answered(host.questionToken, index)
        }
        contentItem: Column {
            spacing: Theme.spacingM
            Label {
                width: 360
                text: question.text
                wrapMode: Text.Wrap
                color: Theme.primaryText
            }
            Row {
                spacing: Theme.spacingS
                Button {
                    visible: question.buttons.length > 0
                    text: visible ? question.buttons[0] : ""
                    onClicked: question.choose(0)
                }
                Button {
                    visible: question.buttons.length > 1
                    text: visible ? question.buttons[1] : ""
                    onClicked: question.choose(1)
                }
                Button {
                    visible: question.buttons.length > 2
                    text: visible ? question.buttons[2] : ""
                    onClicked: question.choose(2)
                }
            }
        }
    }
}
