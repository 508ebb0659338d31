pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Brinquell

// A run of thinking and tool blocks of an answer, folded into its summary line; opened, it
// shows the thinking texts (when the setting asks for them) and one ToolCallView per call.
// Collapsed, the last three images of its calls sit beside the summary, with "+N" for the rest.
// Properties, named as the transcript's roles: `rowId`, `summary`, `blocks` (list of maps:
// kind "thinking" with text; kind "tool" with name, summary, output and images (each absent or
// a value), isError),
// `isCurrentMatch`; and `highlight`, `rowState` (RowViewState of the list). Whether the group
// is open lives in `rowState` under the row id, each call's output under "<row id>/tool/<n>",
// so a recycled delegate shows the row as the reader left it.
Item {
    id: activity
    property string rowId
    property string summary
    property var blocks: []
    property bool isCurrentMatch: false
    property string highlight
    property RowViewState rowState: null
    // Where an opened call's output is read; without one, the blocks carry their outputs.
    property TranscriptModel transcript: null
    readonly property bool expanded: entry.expanded
    readonly property var images: blockModel.images
    readonly property var thumbnails: TranscriptParts.groupThumbnails(activity.images)
    readonly property string overflow: TranscriptParts.groupOverflow(activity.images)

    implicitHeight: column.implicitHeight

    // The search's navigation opens the group when it reaches it; moving on leaves it open.
    function openForMatch() {
        if (activity.isCurrentMatch)
            entry.expanded = true
    }
    onIsCurrentMatchChanged: activity.openForMatch()
    onRowIdChanged: activity.openForMatch()
    Component.onCompleted: activity.openForMatch()

    RowBlocks {
        id: blockModel
        blocks: activity.blocks
    }
    RowViewStateEntry {
        id: entry
        store: activity.rowState
        key: activity.rowId
    }
    MarkdownText {
        id: inlineStyle
        codeBackground: Theme.codeBackground
        highlight: Theme.highlight
        linkColor: Theme.accent
        monoFamily: Theme.code.family
    }

    Column {
        id: column
        width: activity.width
        spacing: Theme.spacingS

        Item {
            id: headerLine
            // What the summary may take: the line less the thumbnails beside it.
            readonly property real room: width - (thumbRow.visible ? thumbRow.width + Theme.spacingM : 0)
            width: column.width
            implicitHeight: Math.max(header.implicitHeight, thumbRow.visible ? thumbRow.height : 0)

            AbstractButton {
                id: header
                objectName: "activityHeader"
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: headerRow.implicitWidth
                implicitHeight: headerRow.implicitHeight
                padding: 0
                focusPolicy: Qt.StrongFocus
                hoverEnabled: true
                Accessible.name: activity.summary
                Keys.onReturnPressed: header.clicked()
                Keys.onEnterPressed: header.clicked()
                onClicked: entry.toggle()

                contentItem: Item {}
                background: Item {}

                Row {
                    id: headerRow
                    spacing: 5
                    Text {
                        objectName: "activitySummary"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, headerLine.room - chevron.width - headerRow.spacing)
                        text: activity.summary
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.secondaryText
                        font: Theme.activitySummary
                    }
                    Icon {
                        id: chevron
                        objectName: "activityChevron"
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron.right"
                        color: Theme.secondaryText
                        size: Theme.iconChevron
                        rotation: activity.expanded ? 90 : 0
                        Behavior on rotation {
                            NumberAnimation { duration: Theme.durationShort; easing.type: Easing.InOutQuad }
                        }
                    }
                }
                // Made when the keyboard brings focus here: most groups never get it.
                Repeater {
                    model: header.visualFocus ? 1 : 0
                    delegate: FocusRing {
                        x: -Theme.focusWidth - Theme.focusGap
                        y: -Theme.focusWidth - Theme.focusGap
                        width: header.width + 2 * (Theme.focusWidth + Theme.focusGap)
                        height: header.height + 2 * (Theme.focusWidth + Theme.focusGap)
                        shown: true
                        controlRadius: Theme.radiusS
                    }
                }
            }

            Row {
                id: thumbRow
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: !activity.expanded && blockModel.imageCount > 0
                spacing: 6
                Repeater {
                    model: thumbRow.visible ? activity.thumbnails : []
                    delegate: ArchivedImage {
                        required property string modelData
                        objectName: "groupThumbnail"
                        // By id: a delegate taken out of a reused row has no parent for a moment.
                        y: (thumbRow.height - height) / 2
                        name: modelData
                        height: 40
                        maxWidth: 64
                        gallery: activity.images
                    }
                }
                Text {
                    objectName: "groupOverflow"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: activity.overflow.length > 0
                    text: activity.overflow
                    textFormat: Text.PlainText
                    color: Theme.secondaryText
                    font: Theme.subheadline
                }
            }
        }

        Column {
            objectName: "activitySteps"
            x: Theme.spacingXS
            width: column.width - Theme.spacingXS
            visible: activity.expanded
            spacing: 6

            Repeater {
                model: activity.expanded ? blockModel : null
                delegate: Item {
                    id: step
                    required property int index
                    required property string kind
                    required property string text
                    required property string name
                    required property string summary
                    required property string output
                    required property bool hasOutput
                    required property bool isError
                    required property var images
                    required property bool hasImages
                    required property int imageCount
                    readonly property bool isTool: step.kind === "tool"
                    readonly property bool showsThinking: step.kind === "thinking" && Settings.showThinking

                    width: parent ? parent.width : 0
                    implicitHeight: step.isTool ? toolColumn.implicitHeight
                                                : (step.showsThinking ? thinking.implicitHeight : 0)
                    visible: implicitHeight > 0

                    Item {
                        id: thinking
                        objectName: "thinkingStep"
                        width: step.width
                        visible: step.showsThinking
                        implicitHeight: thinkingText.implicitHeight
                        Rectangle {
                            width: 2
                            height: parent.height
                            color: Theme.border
                        }
                        TextEdit {
                            id: thinkingText
                            x: 10
                            width: step.width - 10
                            text: step.showsThinking ? step.text : ""
                            textFormat: TextEdit.PlainText
                            wrapMode: TextEdit.Wrap
                            readOnly: true
                            selectByMouse: true
                            color: Theme.secondaryText
                            selectionColor: Theme.selection
                            selectedTextColor: Theme.primaryText
                            font: Theme.thinking
                        }
                    }
                    Column {
                        id: toolColumn
                        width: step.width
                        // A Repeater rather than a Loader: the call's view binds to this file's ids.
                        Repeater {
                            model: step.isTool ? 1 : 0
                            delegate: ToolCallView {
                                objectName: "toolCall"
                                width: toolColumn.width
                                name: step.name
                                summary: step.summary
                                output: step.output
                                hasOutput: step.hasOutput
                                isError: step.isError
                                images: step.images
                                imageCount: step.imageCount
                                hasImages: step.hasImages
                                highlight: activity.highlight
                                rowState: activity.rowState
                                // A reused row changes its id while the old steps still wait
                                // to be deleted: their step is gone by then.
                                stateKey: step ? activity.rowId + "/tool/" + step.index : ""
                                inlineStyle: inlineStyle
                                transcript: activity.transcript
                                rowId: activity.rowId
                                blockIndex: step ? step.index : -1
                            }
                        }
                    }
                }
            }
        }
    }
}
