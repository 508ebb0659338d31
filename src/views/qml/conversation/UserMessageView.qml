pragma ComponentBehavior: Bound
import QtQuick
import Qt.labs.qmlmodels
import Brinquell

// A prompt as a bubble: the avatar (the user's initial, or the automation symbol for a prompt
// that no person typed), the origin line of an automated prompt, the strip of its images, and
// its text and attachment blocks in order; under the bubble the row's icon bar, and the context
// menu and the named accessibility actions with the same three actions (MessageRow).
// Properties besides MessageRow's: `text`, `automatedLabel`, `blocks` (list of maps: kind
// "text" with text, "attachment" with name and content, "image" with name; other kinds show
// nothing here). Attachment chips keep their state in `rowState` under
// "<row id>/attachment/<block>".
MessageRow {
    id: message
    property string text
    // The origin of an automatically sent prompt; empty for one a person typed.
    property string automatedLabel
    property var blocks: []
    readonly property bool automated: automatedLabel.length > 0
    // The transcript's list: parts of a long text far from its visible part draw nothing.
    property Flickable viewport: null

    contentHeight: bubble.height
    barIndent: 6

    RowBlocks {
        id: blockModel
        blocks: message.blocks
    }

    MarkdownText {
        id: inlineStyle
        codeBackground: Theme.codeBackground
        highlight: Theme.highlight
        linkColor: Theme.accent
        monoFamily: Theme.code.family
    }

    Rectangle {
        id: bubble
        width: message.width
        height: blockColumn.height + 2 * Theme.spacingM
        radius: Theme.radiusCard
        color: Theme.userBubble

        Item {
            id: avatar
            objectName: "avatar"
            x: Theme.spacingM
            y: Theme.spacingM
            width: 26
            height: 26
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: message.automated ? Theme.secondaryText : Theme.primaryText
                opacity: message.automated ? 1 : 0.85
            }
            Text {
                objectName: "avatarInitial"
                anchors.centerIn: parent
                visible: !message.automated
                text: TranscriptParts.avatarInitial
                textFormat: Text.PlainText
                color: Theme.background
                font.family: Theme.callout.family
                font.pointSize: Theme.callout.pointSize
                font.weight: Font.DemiBold
            }
            Icon {
                anchors.centerIn: parent
                visible: message.automated
                name: "gearshape.2"
                color: Theme.background
                size: Theme.iconM
            }
        }

        Column {
            id: blockColumn
            x: avatar.x + avatar.width + 10
            y: Theme.spacingM + 2
            width: bubble.width - x - Theme.spacingM
            spacing: Theme.spacingS
            bottomPadding: 2

            Text {
                objectName: "automatedLabel"
                visible: message.automated
                topPadding: Theme.spacingXS
                text: message.automatedLabel
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font: Theme.promptOrigin
            }

            // Most prompts have no images: the strip is made only for those that do. (A Loader
            // cannot make components bound to this file.)
            Repeater {
                model: blockModel.imageCount > 0 ? 1 : 0
                delegate: ImageStrip {
                    objectName: "promptImages"
                    width: blockColumn.width
                    names: blockModel.images
                    thumbHeight: 120
                }
            }

            // Each block is made as what it is: text, or an attachment chip; other kinds add
            // nothing here (images are in the strip above).
            Repeater {
                model: blockModel
                delegate: DelegateChooser {
                    role: "kind"
                    DelegateChoice {
                        roleValue: "text"
                        Item {
                            id: textBlock
                            required property string text
                            width: blockColumn.width
                            height: body.height
                            PromptText {
                                id: body
                                width: textBlock.width
                                text: textBlock.text
                                highlight: message.highlight
                                inlineStyle: inlineStyle
                                viewport: message.viewport
                            }
                        }
                    }
                    DelegateChoice {
                        roleValue: "attachment"
                        AttachmentChip {
                            id: chip
                            required property int index
                            required name
                            required content
                            width: blockColumn.width
                            rowState: message.rowState
                            stateKey: message.rowId + "/attachment/" + chip.index
                        }
                    }
                    DelegateChoice {
                        Item {
                            width: 0
                            height: 0
                            visible: false
                        }
                    }
                }
            }
        }
    }
}
