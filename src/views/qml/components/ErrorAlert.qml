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
        radius: Theme.radiusL
    }
    header: Label {
        text: alert.title
        textFormat: Text.PlainText
        padding: Theme.spacingL
        bottomPadding: Theme.spacingXS
        color: Theme.primaryText
        font: Theme.title
    }
    padding: Theme.spacingL
    topPadding: Theme.spacingXS
    // The window less the dialog's title, button row and margins: a longer message scrolls.
    contentItem: MessageText {
        text: alert.message
        maximumHeight: Math.max(Theme.spacingXL, (alert.parent ? alert.parent.height : 600) - 80
                                - alert.implicitHeaderHeight - alert.implicitFooterHeight - alert.topPadding
                                - alert.bottomPadding)
    }
    footer: Item {
        implicitHeight: 52
        DialogButton {
            id: ok
            objectName: "errorAlertOk"
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacingL
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("OK")
            isDefault: true
            onClicked: alert.close()
        }
    }
}
