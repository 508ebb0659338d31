import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brinquell

// The collection pane at the window's trailing edge (shown while AppState.showCollection).
// It holds the collection panel (`content`); until that is plugged in, a header with a close
// button.
Rectangle {
    id: pane
    property Component content: null

    color: Theme.sidebar

    Rectangle {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 1
        color: Theme.border
    }

    Loader {
        anchors.fill: parent
        anchors.leftMargin: 1
        sourceComponent: pane.content !== null ? pane.content : placeholder
    }

    Component {
        id: placeholder
        ColumnLayout {
            RowLayout {
                Layout.margins: 12
                spacing: 8
                Icon {
                    name: "tray.full"
                    color: Theme.accent
                    size: 16
                }
                Text {
                    Layout.fillWidth: true
                    text: qsTr("Sammlung")
                    color: Theme.primaryText
                    font: Theme.brand("Sora", 15, Font.DemiBold)
                }
                ToolButton {
                    objectName: "collectionPaneClose"
                    icon.source: "image://icon/xmark/" + String(Theme.secondaryText).substring(1)
                    icon.color: "transparent"
                    onClicked: AppState.showCollection = false
                    Accessible.name: qsTr("Schließen")
                }
            }
            Item { Layout.fillHeight: true }
        }
    }
}
