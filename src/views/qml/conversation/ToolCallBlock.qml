import QtQuick
import Brinquell

// A tool call of an opened tool group, standing in under the group's summary: its title opens
// its output and images. Whether it is open lives in the row state under "<row id>/tool/<n>".
// Nothing (and no room) while the tool rows are hidden.
BlockFrame {
    id: block
    required property string toolName
    required property string toolSummary
    required property bool toolHasOutput
    required property bool toolIsError
    required property list<string> toolImages
    required property bool toolHasImages
    required property int item

    shown: Settings.showActivity
    contentHeight: call.implicitHeight

    MarkdownText {
        id: inlineStyle
        codeBackground: Theme.codeBackground
        highlight: Theme.highlight
        linkColor: Theme.accent
        monoFamily: Theme.code.family
    }
    ToolCallView {
        id: call
        objectName: "toolCall"
        x: Theme.stepInset
        width: block.column.width - Theme.stepInset
        name: block.toolName
        summary: block.toolSummary
        hasOutput: block.toolHasOutput
        isError: block.toolIsError
        images: block.toolImages
        imageCount: block.toolImages.length
        hasImages: block.toolHasImages
        highlight: block.context !== null ? block.context.highlight : ""
        rowState: block.context !== null ? block.context.rowState : null
        stateKey: block.rowId + "/tool/" + block.item
        inlineStyle: inlineStyle
        transcript: block.context !== null ? block.context.transcript : null
        rowId: block.rowId
        blockIndex: block.item
    }
}
