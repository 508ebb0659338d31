pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Brinquell

// A run of thinking and tool blocks of an answer, folded into its summary line. Opened, its
// steps (the thinking texts when the setting asks for them, one ToolCallView per call) are rows
// of the transcript's list after it (ThinkingBlock, ToolCallBlock).
// Collapsed, the last three images of its calls sit beside the summary, with "+N" for the rest.
// Properties, named as the transcript's roles: `rowId`, `summary`, `blocks` (list of maps:
// kind "thinking", its text left out (an opened group shows it in rows of its own); kind "tool"
// with name, summary, hasOutput and images (absent or a value), isError),
// `isCurrentMatch` (the search opens such a group as it reaches it, in the conversation view's
// jump, before it moves there); and `highlight`, `rowState` (RowViewState of the list). Whether the group
// is open lives in `rowState` under the row id, so a recycled delegate shows the row as the
// reader left it.
Item {
    id: activity
    property string rowId
    property string summary
    property var blocks: []
    property bool isCurrentMatch: false
    property string highlight
    property RowViewState rowState: null
    readonly property bool expanded: entry.expanded
    readonly property var images: blockModel.images
    readonly property var thumbnails: TranscriptParts.groupThumbnails(activity.images)
    readonly property string overflow: TranscriptParts.groupOverflow(activity.images)

    implicitHeight: column.implicitHeight

    RowBlocks {
        id: blockModel
        blocks: activity.blocks
    }
    RowViewStateEntry {
        id: entry
        store: activity.rowState
        key: activity.rowId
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
    }
}
