import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brinquell

// A question or message over the window with any number of buttons in one row; the first is
// the default and answers Return. Escape dismisses it.
Popup {
    id: dialog
    objectName: "questionDialog"

    property string title
    property string message
    property var buttons: []

    // The pressed button's index, or -1 when dismissed.
    signal answered(int index)

    property bool done: false

    function ask(title: string, message: string, buttons: var) {
        dialog.title = title
        dialog.message = message
        dialog.buttons = buttons
        dialog.done = false
        dialog.open()
    }

    function choose(index: int) {
        if (dialog.done) return
        dialog.done = true
        dialog.close()
        dialog.answered(index)
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(440, parent ? parent.width - 80 : 440)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 16
    onClosed: dialog.choose(-1)
    onOpened: if (buttonRepeater.count > 0) buttonRepeater.itemAt(0).forceActiveFocus()

    background: Rectangle {
        color: Theme.card
        border.color: Theme.border
        radius: Theme.radiusL
    }

    contentHeight: column.implicitHeight

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 10
        Label {
            Layout.fillWidth: true
            visible: dialog.title.length > 0
            text: dialog.title
            textFormat: Text.PlainText
            color: Theme.primaryText
            font: Theme.title
            wrapMode: Text.Wrap
        }
        // The window less the title, the buttons and the margins: a longer message scrolls.
        MessageText {
            Layout.fillWidth: true
            visible: dialog.message.length > 0
            text: dialog.message
            maximumHeight: Math.max(Theme.spacingXL, (dialog.parent ? dialog.parent.height : 600) - 80
                                    - 2 * dialog.padding - buttonRow.implicitHeight - 2 * column.spacing - 60)
        }
        RowLayout {
            id: buttonRow
            Layout.fillWidth: true
            Layout.topMargin: 6
            spacing: 8
            layoutDirection: Qt.RightToLeft
            // The default (first) button sits at the trailing edge.
            Repeater {
                id: buttonRepeater
                model: dialog.buttons
                delegate: DialogButton {
                    required property int index
                    required property string modelData
                    objectName: "questionButton" + index
                    text: modelData
                    isDefault: index === 0
                }
                onItemAdded: (index, item) => item.clicked.connect(() => dialog.choose(index))
            }
            Item { Layout.fillWidth: true }
        }
    }
}
