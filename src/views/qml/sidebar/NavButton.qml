import QtQuick
import Brinquell

// A navigation entry of the sidebar: symbol, title and count; filled with the selection colour
// while its screen is shown.
ButtonBase {
    id: button
    property string symbol
    property int count: 0
    property bool active: false

    leftPadding: Theme.spacingS
    rightPadding: Theme.spacingS
    topPadding: 6
    bottomPadding: 6
    radius: Theme.radiusRow

    contentItem: Item {
        implicitHeight: Math.max(18, countMetrics.height)

        Item {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            Icon {
                anchors.centerIn: parent
                name: button.symbol
                color: Theme.accent
                size: Theme.iconM
            }
        }

        Text {
            anchors.left: parent.left
            anchors.leftMargin: 18 + Theme.spacingS
            anchors.right: parent.right
            anchors.rightMargin: countMetrics.advanceWidth + Theme.spacingS
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            textFormat: Text.PlainText
            color: Theme.primaryText
            font: Theme.body
            elide: Text.ElideRight
        }

        Text {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: countMetrics.text
            textFormat: Text.PlainText
            color: Theme.secondaryText
            font: countMetrics.font
        }
    }

    TextMetrics {
        id: countMetrics
        text: qsTr("%1").arg(button.count)
        font: Theme.caption
    }

    background: Rectangle {
        radius: button.radius
        color: button.active ? Theme.selection : button.stateFill
    }
}
