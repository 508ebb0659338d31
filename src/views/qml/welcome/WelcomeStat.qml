import QtQuick
import Brinquell

// One figure of the welcome screen: the value above its caption.
Column {
    id: stat
    required property int value
    required property string caption

    spacing: 2

    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: String(stat.value)
        textFormat: Text.PlainText
        color: Theme.primaryText
        font: Theme.brandHeadline
    }
    Text {
        anchors.horizontalCenter: parent.horizontalCenter
        text: stat.caption
        textFormat: Text.PlainText
        color: Theme.secondaryText
        font: Theme.subheadline
    }
}
