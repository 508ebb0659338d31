import QtQuick
import QtQuick.Layouts
import Brinquell

// The three actions under a written text: copy it, save it as a Markdown file, or copy it and
// open Claude (the desktop app where one is installed, else the new-chat page).
RowLayout {
    id: actions
    property string text
    // A handover document (else a start prompt): names the suggested file.
    property bool document: true
    property bool disabled: false

    spacing: 10

    TextButton {
        id: copyButton
        objectName: "copyResult"
        text: qsTr("Kopieren")
        iconName: "doc.on.doc"
        enabled: !actions.disabled
        onClicked: ResultActionsModel.copy(actions.text)
    }
    TextButton {
        objectName: "saveResult"
        text: qsTr("Sichern …")
        iconName: "square.and.arrow.down"
        enabled: !actions.disabled
        onClicked: ResultActionsModel.save(actions.text, actions.document)
    }
    ProminentButton {
        objectName: "openClaude"
        text: qsTr("Kopieren & Claude öffnen")
        iconName: "arrow.up.forward.app"
        tint: Theme.prominent
        // As tall as the buttons beside it.
        topPadding: copyButton.topPadding
        bottomPadding: copyButton.bottomPadding
        implicitHeight: copyButton.implicitHeight
        enabled: !actions.disabled
        onClicked: ResultActionsModel.openClaude(actions.text)
        HoverToolTip {
            text: qsTr("Text in die Zwischenablage legen und die Claude-App öffnen – dort einfach einfügen (Strg+V)")
        }
    }
}
