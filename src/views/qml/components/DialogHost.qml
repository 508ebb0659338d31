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
        function onOpenRequested(token, title, message, folder, nameFilters, folders) {
            host.openToken = token
            openDialog.title = title
            openDialog.currentFolder = folder
            openDialog.nameFilters = nameFilters
            openDialog.open()
        }
        function onSaveRequested(token, title, folder, suggestedName, nameFilters) {
            host.saveToken = token
            saveDialog.title = title
            saveDialog.currentFolder = folder
            saveDialog.selectedFile = folder + "/" + suggestedName
            saveDialog.nameFilters = nameFilters
            saveDialog.open()
        }
        function onMessageRequested(token, title, message) {
            host.messageToken = token
            messageDialog.title = title
            messageDialog.text = message
            messageDialog.open()
        }
        function onQuestionRequested(token, title, message, buttons) {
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
        buttons: MessageDialog.Ok
        onAccepted: Dialogs.closed(host.messageToken)
        onRejected: Dialogs.closed(host.messageToken)
    }
    Dialog {
        id: question
        property string text
        property var buttons: []
        modal: true
        anchors.centerIn: Overlay.overlay
        closePolicy: Popup.CloseOnEscape
        onRejected: Dialogs.answered(host.questionToken, -1)
        contentItem: Column {
            spacing: 12
            Label {
                width: 360
                text: question.text
                wrapMode: Text.Wrap
                color: Theme.primaryText
            }
            Row {
                spacing: 8
                Repeater {
                    model: question.buttons
                    delegate: Button {
                        required property string modelData
                        required property int index
                        text: modelData
                        onClicked: {
                            question.close()
                            Dialogs.answered(host.questionToken, index)
                        }
                    }
                }
            }
        }
    }
}
