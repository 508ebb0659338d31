pragma ComponentBehavior: Bound
import QtQuick
import Brinquell

// A prompt as a bubble: the avatar (the user's initial, or the automation symbol for a prompt
// that no person typed), the origin line of an automated prompt, the strip of its images, and
// its text and attachment blocks in order; under the bubble the row's icon bar, and the context
// menu and the named accessibility actions with the same three actions.
// Properties, named as the transcript's roles: `rowId`, `messageId`, `text`, `date`,
// `automatedLabel`, `blocks` (list of maps: kind "text" with text, "attachment" with name and
// content, "image" with name; other kinds show nothing here); and `highlight` (the search whose
// terms are marked, empty for none), `rowState` (RowViewState of the list: attachment chips
// keep their state there under "<row id>/attachment/<block>"), `actions` (RowActions of the
// list).
Item {
    id: message
    property string rowId
    property string messageId
    property string text
    property var date
    // The origin of an automatically sent prompt; empty for one a person typed.
    property string automatedLabel
    property var blocks: []
    // The search whose terms are marked; empty for none.
    property string highlight
    property RowViewState rowState: null
    property RowActions actions: null
    readonly property bool automated: automatedLabel.length > 0
    readonly property bool hovered: hover.hovered

    implicitHeight: bubble.height + Theme.spacingXS + bar.height

    RowBlocks {
        id: blockModel
        blocks: message.blocks
    }
    HoverHandler { id: hover }
    Keys.onMenuPressed: message.openMenu()

    // The menu is made on its first use: most rows never show it.
    function openMenu() {
        menuLoader.active = true
        var menu = menuLoader.item as RowContextMenu
        // Set on each opening: a reused row may show another message by now.
        menu.parent = message
        menu.actions = message.actions
        menu.rowId = message.rowId
        menu.popup()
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
        radius: 14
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

            ImageStrip {
                objectName: "promptImages"
                width: blockColumn.width
                visible: blockModel.imageCount > 0
                names: blockModel.images
                thumbHeight: 120
            }

            Repeater {
                model: blockModel
                delegate: Item {
                    id: block
                    required property int index
                    required property string kind
                    required property string text
                    required property string name
                    required property string content

                    width: blockColumn.width
                    implicitHeight: block.kind === "attachment" ? chip.height : (block.kind === "text" ? body.height : 0)
                    visible: block.kind === "attachment" || block.kind === "text"

                    PromptText {
                        id: body
                        width: block.width
                        visible: block.kind === "text"
                        text: visible ? block.text : ""
                        highlight: message.highlight
                        inlineStyle: inlineStyle
                    }
                    AttachmentChip {
                        id: chip
                        width: block.width
                        visible: block.kind === "attachment"
                        name: block.name
                        content: block.content
                        rowState: message.rowState
                        stateKey: message.rowId + "/attachment/" + block.index
                    }
                }
            }
        }
    }

    RowActionBar {
        id: bar
        x: 6
        y: bubble.height + Theme.spacingXS
        actions: message.actions
        rowId: message.rowId
        date: message.date
        rowHovered: message.hovered
    }
    RowAccessibleActions {
        actions: message.actions
        rowId: message.rowId
    }
    Loader {
        id: menuLoader
        active: false
        source: "RowContextMenu.qml"
    }
    // Above the texts; it takes the right button only, so selecting with the left one goes
    // through to them.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: message.openMenu()
    }
}
