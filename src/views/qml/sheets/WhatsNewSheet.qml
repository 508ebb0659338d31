import QtQuick
import Brinquell

// What is new in this version, over the window at its start until it has been closed once
// (the window records the closing). Its height follows the content: texts wrap, never cut.
FocusScope {
    id: sheet
    objectName: "whatsNewSheet"

    readonly property real margin: 26

    implicitWidth: 500
    implicitHeight: column.height + 2 * margin
    focus: true

    function close() {
        AppState.whatsNewClosed()
    }

    // Whether the timer can run here is asked off the main thread; until the answer comes the
    // item promises what it does where a user systemd manager runs.
    Component.onCompleted: BackupSettings.probe()

    Keys.onReturnPressed: sheet.close()
    Keys.onEnterPressed: sheet.close()

    Column {
        id: column
        x: sheet.margin
        y: sheet.margin
        width: sheet.width - 2 * sheet.margin
        spacing: 18

        Row {
            id: header
            width: parent.width
            spacing: 12

            BrinquellMark {
                objectName: "whatsNewMark"
                width: 44
                height: 44
            }
            Text {
                objectName: "whatsNewTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: header.width - 44 - header.spacing
                text: qsTr("Neu in Brinquell 2.0")
                textFormat: Text.PlainText
                font: Theme.brandHeadline
                color: Theme.primaryText
                wrapMode: Text.Wrap
            }
        }

        WhatsNewItem {
            objectName: "whatsNewItem"
            width: parent.width
            iconName: "clock.arrow.circlepath"
            title: qsTr("Sicherung im Hintergrund")
            body: BackupSettings.userManagerReachable
                  ? qsTr("Brinquell sichert alle drei Stunden, auch wenn die App geschlossen ist. Abschalten lässt sich das in den Einstellungen.")
                  : qsTr("Die Sicherung im Hintergrund braucht einen systemd-Benutzerdienst, und hier ist keiner erreichbar. Solange Brinquell geöffnet ist, sichert die App selbst.")
        }

        Item {
            width: parent.width
            height: done.implicitHeight
            DialogButton {
                id: done
                objectName: "whatsNewDone"
                anchors.right: parent.right
                isDefault: true
                focus: true
                text: qsTr("Los geht’s")
                onClicked: sheet.close()
            }
        }
    }
}
