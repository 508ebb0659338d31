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
    onClosed: alert.cleared()

    background: Rectangle {
        color: Theme.card
        border.color: Theme.border
        radius: Theme.radiusL
    }
    header: Label {
        text: alert.title
        padding: Theme.spacingL
        bottomPadding: Theme.spacingXS
        color: Theme.primaryText
        font: Theme.title
    }
    padding: Theme.spacingL
    topPadding: Theme.spacingXS
    contentItem: Label {
        text: alert.message
        wrapMode: Text.Wrap
        color: Theme.primaryText
        font: Theme.body
    }
    footer: Item {
        implicitHeight: 52
        Button {
            id: ok
            objectName: "errorAlertOk"
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacingL
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("OK")
            implicitWidth: 72
            onClicked: alert.close()
            contentItem: Text {
                text: ok.text
                color: Theme.onProminent
                font: Theme.bodyStrong
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                radius: Theme.radiusM
                color: ok.down ? Theme.accentDark : Theme.prominent
            }
        }
    }
}
