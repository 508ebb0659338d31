import QtQuick
import Brinquell

// A thinking text of an opened tool group, or a part of a long one: shown as written, beside a
// bar in the border colour, standing in under the group's summary. Nothing (and no room) while
// the tool rows are hidden.
BlockFrame {
    id: block
    required property string text

    shown: Settings.showActivity
    matchText: thinkingText
    contentHeight: thinkingText.height

    Rectangle {
        x: Theme.stepInset
        width: Theme.thinkingBarWidth
        height: block.contentHeight
        color: Theme.border
    }
    TextEdit {
        id: thinkingText
        objectName: "thinkingStep"
        x: Theme.stepInset + Theme.thinkingTextX
        width: Theme.thinkingWidth(block.column.width)
        text: block.text
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        readOnly: true
        selectByMouse: true
        color: Theme.secondaryText
        selectionColor: Theme.selection
        selectedTextColor: Theme.primaryText
        font: Theme.thinking

        // One part of a thinking text: drawn whole, once.
        readonly property WholeTextRendering wholeText: WholeTextRendering {
            target: thinkingText
        }
    }
}
