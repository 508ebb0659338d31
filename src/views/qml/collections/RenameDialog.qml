import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brinquell

// "Sammlung umbenennen": a name field filled with the current name. Return renames, Escape
// cancels; an empty name changes nothing (the panel decides).
Dialog {
    id: dialog

    signal renamed(string name)

    function ask(current: string) {
        nameField.text = current
        dialog.open()
    }

    title: qsTr("Sammlung umbenennen")
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(360, parent ? parent.width - 80 : 360)
    closePolicy: Popup.CloseOnEscape
    focus: true
    onOpened: {
        nameField.forceActiveFocus()
        nameField.selectAll()
    }

    function rename() {
        const name = nameField.text
        dialog.close()
        dialog.renamed(name)
    }

    background: Rectangle {
        color: Theme.card
        border.color: Theme.border
        radius: Theme.radiusL
    }
    header: Label {
        text: dialog.title
        textFormat: Text.PlainText
        padding: Theme.spacingL
        bottomPadding: Theme.spacingXS
        color: Theme.primaryText
        font: Theme.title
    }
    padding: Theme.spacingL
    topPadding: Theme.spacingS
    // A child rather than the content item: the dialog refers to the field by its id.
    TextField {
        id: nameField
        width: parent.width
        objectName: "renameField"
        placeholderText: qsTr("Name")
        placeholderTextColor: Theme.placeholderText
        color: Theme.primaryText
        selectionColor: Theme.selection
        selectedTextColor: Theme.primaryText
        font: Theme.body
        Keys.onReturnPressed: dialog.rename()
        Keys.onEnterPressed: dialog.rename()
        background: FieldFrame {
            radius: Theme.radiusS
            color: Theme.background
            focused: nameField.activeFocus
        }
    }
    footer: Item {
        implicitHeight: 52
        RowLayout {
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacingL
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.spacingS
            DialogButton {
                objectName: "renameCancel"
                text: qsTr("Abbrechen")
                onClicked: dialog.close()
            }
            DialogButton {
                objectName: "renameConfirm"
                text: qsTr("Umbenennen")
                isDefault: true
                onClicked: dialog.rename()
            }
        }
    }
}
