pragma ComponentBehavior: Bound
import QtQuick
import Brinquell

// The icon bar under a message row (a prompt's, indented 6, or an answer text's): star, collect
// and copy, then the row's date; at full strength while the pointer is over any block of the row
// or the row is starred or collected. The row's two named accessibility actions live here too.
BlockFrame {
    id: block
    required property string role
    required property var date

    message: true
    contentHeight: bar.height

    RowActionBar {
        id: bar
        x: block.role === "user" ? 6 : 0
        actionSet: block.actionSet
        dateText: block.context !== null && block.context.actions !== null ? block.context.actions.dateText(block.date) : ""
        rowHovered: block.context !== null && block.context.rowState !== null
                    && block.context.rowState.hoveredRow === block.rowId
    }
    // Made only while assistive technology listens: most rows are never asked.
    Repeater {
        model: AccessibilityState.active ? 1 : 0
        delegate: RowAccessibleActions {
            actionSet: block.actionSet
        }
    }
}
