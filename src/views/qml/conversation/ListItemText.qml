import QtQuick
import Brinquell

// A list item: its marker at least 14 wide with the marker at its trailing edge, 8 before the
// text, the whole standing in by `indent` (at most half the width: deep nesting stops short of
// squeezing the text). A text that runs from the right has its marker on the right, standing in
// from there, and is set from the right.
Item {
    id: listItem
    property string text
    // The transcript's styled text, in place of `text`.
    property var styled
    property font font
    property real lineSpacing: 0
    property string marker
    property bool showsMarker: true
    property real indent: 0
    property bool rightToLeft: false
    property MarkdownText linkHandler: null
    readonly property alias textItem: itemText
    readonly property real inset: Theme.listInset(listItem.indent, listItem.width)

    implicitHeight: itemText.height

    Text {
        id: markerText
        objectName: "listMarker"
        x: listItem.rightToLeft ? listItem.width - listItem.inset - width : listItem.inset
        width: Theme.listMarkerWidth(listItem.marker, listItem.font)
        visible: listItem.showsMarker
        text: listItem.marker
        textFormat: Text.PlainText
        horizontalAlignment: listItem.rightToLeft ? Text.AlignLeft : Text.AlignRight
        color: Theme.secondaryText
        font: listItem.font
    }
    ReadingText {
        id: itemText
        objectName: "listText"
        x: listItem.rightToLeft ? 0 : markerText.x + markerText.width + Theme.listMarkerGap
        width: listItem.rightToLeft ? markerText.x - Theme.listMarkerGap : listItem.width - x
        horizontalAlignment: listItem.rightToLeft ? TextEdit.AlignRight : TextEdit.AlignLeft
        text: listItem.text
        styled: listItem.styled
        font: listItem.font
        lineSpacing: listItem.lineSpacing
        linkHandler: listItem.linkHandler
    }
}
