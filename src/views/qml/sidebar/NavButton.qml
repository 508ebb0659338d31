import QtQuick
import Brinquell

// A navigation entry of the sidebar: symbol, title and count; filled with the selection colour
// while its screen is shown.
Rectangle {
    id: button
    property string title
    property string symbol
    property int count: 0
    property bool active: false
    signal clicked()

    implicitHeight: Math.max(titleText.implicitHeight, 18) + 12
    radius: 7
    color: active ? Theme.selection : "transparent"

    Accessible.role: Accessible.Button
    Accessible.name: title

    TapHandler { onTapped: button.clicked() }

    Item {
        id: symbolFrame
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 18
        Icon {
            anchors.centerIn: parent
            name: button.symbol
            color: Theme.accent
            size: 14
        }
    }

    Text {
        id: titleText
        anchors.left: symbolFrame.right
        anchors.leftMargin: 8
        anchors.right: countText.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: button.title
        color: Theme.primaryText
        font: Theme.system(13)
        elide: Text.ElideRight
    }

    Text {
        id: countText
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("%1").arg(button.count)
        color: Theme.secondaryText
        font: Theme.system(10)
    }
}
