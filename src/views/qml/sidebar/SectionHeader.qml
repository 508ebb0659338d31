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
        anchors.leftMargin: Theme.spacingL
        anchors.rightMargin: Theme.spacingL
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.spacingXS
        text: header.title
        textFormat: Text.PlainText
        color: Theme.secondaryText
        font: Theme.subheadlineStrong
        elide: Text.ElideRight
    }
}
