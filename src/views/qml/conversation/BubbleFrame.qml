import QtQuick
import Brinquell

// A block of a prompt's bubble: its slice of the bubble (rounded above the prompt's first block
// and below its last), and on the first block the avatar (the user's initial, or the automation
// symbol for a prompt no person typed) and the origin line of an automated prompt. The content
// stands in the bubble's text column, right of the avatar.
BlockFrame {
    id: bubble
    required property string automatedLabel
    required property bool lastOfContent
    readonly property bool automated: bubble.automatedLabel.length > 0
    // The bubble's own padding and what the first block shows above its content.
    readonly property real headHeight: bubble.firstOfRow ? 14 + (bubble.automated ? originLine.height + Theme.spacingS : 0) : 0
    readonly property real footHeight: bubble.lastOfContent ? 12 : 0
    // The content's own height; the frame adds the bubble's padding.
    property real bodyHeight: 0
    // Where the content goes, in the column.
    readonly property real bodyX: 12 + 26 + 10
    readonly property real bodyY: bubble.headHeight
    readonly property real bodyWidth: bubble.column.width - bubble.bodyX - 12

    message: true
    contentHeight: bubble.headHeight + bubble.bodyHeight + bubble.footHeight

    // The bubble's slice: its part of the rounded rectangle, the room above the block included.
    Item {
        y: -bubble.spaceAbove
        width: bubble.column.width
        height: bubble.contentHeight + bubble.spaceAbove
        clip: true
        Rectangle {
            y: bubble.firstOfRow ? 0 : -radius
            width: parent.width
            height: parent.height + (bubble.firstOfRow ? 0 : radius) + (bubble.footHeight > 0 ? 0 : radius)
            radius: Theme.radiusCard
            color: Theme.userBubble
        }
    }

    PromptAvatar {
        x: 12
        y: 12
        visible: bubble.firstOfRow
        automated: bubble.automated
    }
    Text {
        id: originLine
        objectName: "automatedLabel"
        x: bubble.bodyX
        y: 14
        width: bubble.bodyWidth
        visible: bubble.firstOfRow && bubble.automated
        topPadding: Theme.spacingXS
        text: bubble.automatedLabel
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Theme.secondaryText
        font: Theme.promptOrigin
    }
}
