import QtQuick
import Brinquell

// The title above a section of the sidebar's list ("Heute", a month, "3 Treffer").
Item {
    id: header
    property string title

    implicitHeight: label.implicitHeight + 14

    Text {
        id: label
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 4
        text: header.title
        textFormat: Text.PlainText
        color: Theme.secondaryText
        font: Theme.system(11, Font.DemiBold)
        elide: Text.ElideRight
    }
}
