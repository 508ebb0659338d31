import QtQuick
import Brinquell

// A run of thinking and tool blocks of an answer, folded into its summary line; nothing (and no
// room) while the tool rows are hidden. It opens by itself when the search's navigation reaches
// it.
BlockFrame {
    id: block
    required property string summary
    required property var blocks
    required property bool isCurrentMatch

    shown: Settings.showActivity
    contentHeight: activity.implicitHeight

    ActivityView {
        id: activity
        objectName: "activityRow"
        width: block.column.width
        rowId: block.rowId
        summary: block.summary
        // Not built while tool rows are hidden.
        blocks: block.shown ? block.blocks : []
        isCurrentMatch: block.isCurrentMatch
        highlight: block.context !== null ? block.context.highlight : ""
        rowState: block.context !== null ? block.context.rowState : null
    }
}
