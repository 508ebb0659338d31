import QtQuick
import QtQuick.Controls
import Brinquell

// "Fehler": the text of the last failed import (or save). Closing it in any way clears it.
Dialog {
    id: alert
    property string message

    signal cleared()

    title: qsTr("Fehler")
    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, parent ? parent.width - 80 : 420)
    closePolicy: Popup.CloseOnEscape
    focus: true
    // Return and Enter answer "OK", the default button.
    onOpened: ok.forceActiveFocus()
    onClosed: alert.cleared()

    background: Rectangle {
        color: Theme.card
        border.color: Theme.border
        radius: 10
    }
    header: Label {
        text: alert.title
        padding: 16
        bottomPadding: 4
        color: Theme.primaryText
        font: Theme.system(15, Font.DemiBold)
    }
    padding: 16
    topPadding: 4
    contentItem: Label {
        text: alert.message
        wrapMode: Text.Wrap
        color: Theme.primaryText
        font: Theme.system(13)
    }
    footer: Item {
        implicitHeight: 52
        DialogButton {
            id: ok
            objectName: "errorAlertOk"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("OK")
            isDefault: true
            onClicked: alert.close()
        }
    }
}
