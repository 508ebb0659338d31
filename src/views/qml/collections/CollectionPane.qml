import QtQuick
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
                Layout.margins: Theme.spacingM
                spacing: Theme.spacingS
                Icon {
                    name: "tray.full"
                    color: Theme.accent
                    size: Theme.iconL
                }
                Text {
                    Layout.fillWidth: true
                    text: qsTr("Sammlung")
                    color: Theme.primaryText
                    font: Theme.brandSubheadline
                }
                IconButton {
                    objectName: "collectionPaneClose"
                    padding: Theme.spacingS
                    iconName: "xmark"
                    iconSize: Theme.iconL
                    tint: Theme.secondaryText
                    toolTipText: qsTr("Schließen")
                    onClicked: AppState.showCollection = false
                }
            }
            Item { Layout.fillHeight: true }
        }
    }
}
