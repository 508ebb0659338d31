import QtQuick
import Brinquell

// The title of a month or chat section of the favourites, shown as it is (two groups may share
// one), in the column's width centred in its own, on the screen's ground so that it covers the
// cards passing under it while pinned at the top.
Rectangle {
    id: header
    property string title

    implicitHeight: label.implicitHeight + 12
    color: Theme.background

    Text {
        id: label
        objectName: "sectionLabel"
        width: Theme.readingWidth(header.width)
        x: Math.round((header.width - width) / 2)
        anchors.verticalCenter: parent.verticalCenter
        text: header.title
        textFormat: Text.PlainText
        color: Theme.secondaryText
        font.family: Theme.callout.family
        font.pointSize: Theme.callout.pointSize
        font.weight: Font.DemiBold
        elide: Text.ElideRight
    }
}
