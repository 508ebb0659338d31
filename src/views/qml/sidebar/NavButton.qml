import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brinquell

// A navigation entry of the sidebar: symbol, title and count; filled with the selection colour
// while its screen is shown.
AbstractButton {
    id: button
    property string symbol
    property int count: 0
    property bool active: false

    leftPadding: Theme.spacingS
    rightPadding: Theme.spacingS
    topPadding: 6
    bottomPadding: 6
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true

    Accessible.name: text
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    contentItem: RowLayout {
        spacing: Theme.spacingS

        Item {
            Layout.preferredWidth: 18
            Layout.preferredHeight: 18
            Icon {
                anchors.centerIn: parent
                name: button.symbol
                color: Theme.accent
                size: Theme.iconM
            }
        }

        Text {
            Layout.fillWidth: true
            text: button.text
            color: Theme.primaryText
            font: Theme.body
            elide: Text.ElideRight
        }

        Text {
            text: qsTr("%1").arg(button.count)
            color: Theme.secondaryText
            font: Theme.caption
        }
    }

    background: Rectangle {
        radius: 7
        color: button.active ? Theme.selection
             : (button.down ? Theme.pressedFill : (button.hovered ? Theme.hoverFill : "transparent"))
    }

    FocusRing {
        shown: button.visualFocus
        radius: 7 + Theme.focusWidth
    }
}
