pragma ComponentBehavior: Bound
import QtQuick
import Brinquell

// A row of stored-image thumbnails that scrolls sideways: at most `limit` of `names`, then "+N"
// for the ones left out. Properties: `names`, `thumbHeight`, `limit`. Every thumbnail opens the
// viewer on all of `names`, also those beyond the limit.
Flickable {
    id: strip
    property var names: []
    property real thumbHeight: 120
    property int limit: 8
    readonly property var shown: TranscriptParts.stripNames(strip.names, strip.limit)
    readonly property string overflow: TranscriptParts.stripOverflow(strip.names, strip.limit)

    implicitHeight: strip.thumbHeight
    height: implicitHeight
    contentWidth: row.width
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    interactive: contentWidth > width
    clip: true

    Row {
        id: row
        height: strip.height
        spacing: Theme.spacingS
        Repeater {
            model: strip.shown
            delegate: ArchivedImage {
                required property string modelData
                objectName: "stripImage"
                // By id: a delegate taken out of a reused row has no parent for a moment.
                y: (row.height - height) / 2
                name: modelData
                height: strip.thumbHeight
                maxWidth: 2.2 * strip.thumbHeight
                gallery: strip.names
            }
        }
        Text {
            objectName: "stripOverflow"
            anchors.verticalCenter: parent.verticalCenter
            visible: strip.overflow.length > 0
            leftPadding: 6
            rightPadding: 6
            text: strip.overflow
            textFormat: Text.PlainText
            color: Theme.secondaryText
            font.family: Theme.callout.family
            font.pointSize: Theme.callout.pointSize
            font.weight: Font.Medium
        }
    }
}
