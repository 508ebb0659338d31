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
    readonly property real footHeight: bubble.lastOfContent ? Theme.bubblePadding : 0
    // The content's own height; the frame adds the bubble's padding.
    property real bodyHeight: 0
    // Where the content goes, in the column.
    readonly property real bodyX: Theme.promptTextX
    readonly property real bodyY: bubble.headHeight
    readonly property real bodyWidth: Theme.promptWidth(bubble.column.width)

    message: true
    contentHeight: bubble.headHeight + bubble.bodyHeight + bubble.footHeight

    // The bubble's slice: its part of the rounded rectangle, the room above the block included.
    BoxSlice {
        y: -bubble.spaceAbove
        width: bubble.column.width
        height: bubble.contentHeight + bubble.spaceAbove
        first: bubble.firstOfRow
        last: bubble.footHeight > 0
        radius: Theme.radiusCard
        Rectangle {
            anchors.fill: parent
            radius: Theme.radiusCard
            color: Theme.userBubble
        }
    }

    PromptAvatar {
        x: Theme.bubblePadding
        y: Theme.bubblePadding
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
