pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Qt.labs.qmlmodels
import Brinquell

// The scrolling column of a transcript: one list row per display block of the transcript model
// (a prompt's text part, a paragraph, a code part, a table slice, a tool group, an action bar,
// the end), each made by the view of its kind, only near the visible area, and reused. The keys
// scroll it; a press anywhere in it gives it the keys.
ListView {
    id: list
    // What the blocks share: the rows, the row-local view state, the row actions, the marked row
    // and the search.
    property TranscriptContext context: null
    // The list as its positioner moves it; the keys scroll it through this too.
    property TranscriptSurface surface: null
    // The blocks shown; the list's model.
    property TranscriptModel transcript: null
    // Opens the links the reader clicks in the transcript's texts.
    readonly property MarkdownText linkStyle: inlineStyle

    // The transcript's texts are set in the theme's fonts and colours and wrap in the list's
    // reading column: where a long text is cut depends on both.
    MarkdownText {
        id: inlineStyle
        codeBackground: Theme.codeBackground
        highlight: Theme.highlight
        linkColor: Theme.accent
        monoFamily: Theme.code.family
        bodyFamily: Theme.body.family
        borderColor: Theme.border
    }
    Binding {
        when: list.transcript !== null
        target: list.transcript
        property: "inlineStyle"
        value: inlineStyle
    }
    Binding {
        when: list.transcript !== null
        target: list.transcript
        property: "readingFont"
        value: Theme.reading
    }
    Binding {
        when: list.transcript !== null
        target: list.transcript
        property: "promptFont"
        value: Theme.prompt
    }
    Binding {
        when: list.transcript !== null
        target: list.transcript
        property: "columnWidth"
        value: Theme.readingWidth(list.width)
    }
    Binding {
        when: list.transcript !== null
        target: list.transcript
        property: "codeFont"
        value: Theme.blockCode
    }
    Binding {
        when: list.transcript !== null
        target: list.transcript
        property: "thinkingFont"
        value: Theme.thinking
    }
    // An opened tool group's steps are rows of the list: the model opens them from the row
    // state, with the thinking texts when the setting shows them.
    Binding {
        when: list.transcript !== null
        target: list.transcript
        property: "rowState"
        value: list.context !== null ? list.context.rowState : null
    }
    Binding {
        when: list.transcript !== null
        target: list.transcript
        property: "showThinking"
        value: Settings.showThinking
    }

    model: list.transcript
    clip: true
    reuseItems: true
    boundsBehavior: Flickable.StopAtBounds
    activeFocusOnTab: true
    ScrollBar.vertical: ThemedScrollBar {
        policy: ScrollBar.AlwaysOn
    }
    Accessible.role: Accessible.List

    Keys.onPressed: (event) => {
        event.accepted = list.surface !== null && list.surface.scrollByKey(event.key)
    }

    // A press anywhere in the transcript (between rows, on a row's action bar) gives it the keys,
    // so that End and Page Down work at once; the press itself goes on to what lies below.
    MouseArea {
        parent: list
        anchors.fill: parent
        z: 1
        acceptedButtons: Qt.AllButtons
        onPressed: (mouse) => {
            list.pointerFocus = true
            if (!list.activeFocus)
                list.forceActiveFocus(Qt.MouseFocusReason)
            mouse.accepted = false
        }
    }

    // The list shows that it has the keys from the keyboard: a ring along its edges.
    property bool pointerFocus: false
    onActiveFocusChanged: if (!list.activeFocus) list.pointerFocus = false
    Rectangle {
        objectName: "transcriptFocusRing"
        parent: list
        anchors.fill: parent
        z: 2
        visible: list.activeFocus && !list.pointerFocus
        color: "transparent"
        border.width: Theme.focusWidth
        border.color: Theme.focusRing
    }

    // The invisible room above the first block.
    topMargin: 8

    delegate: DelegateChooser {
        role: "kind"
        DelegateChoice { roleValue: BlockKind.PromptText; PromptTextBlock { context: list.context } }
        DelegateChoice { roleValue: BlockKind.PromptImages; PromptImagesBlock { context: list.context } }
        DelegateChoice { roleValue: BlockKind.PromptAttachment; PromptAttachmentBlock { context: list.context } }
        DelegateChoice { roleValue: BlockKind.Heading; TextBlock { context: list.context } }
        DelegateChoice { roleValue: BlockKind.Paragraph; TextBlock { context: list.context } }
        DelegateChoice { roleValue: BlockKind.ListItem; ListItemBlock { context: list.context } }
        DelegateChoice { roleValue: BlockKind.Quote; QuoteBlock { context: list.context } }
        DelegateChoice { roleValue: BlockKind.Code; CodeBlock { context: list.context } }
        DelegateChoice { roleValue: BlockKind.Table; TableBlock { context: list.context } }
        DelegateChoice { roleValue: BlockKind.Rule; RuleBlock { context: list.context } }
        DelegateChoice { roleValue: BlockKind.Tag; TagBlock { context: list.context } }
        DelegateChoice { roleValue: BlockKind.Activity; ActivityBlock { context: list.context } }
        DelegateChoice { roleValue: BlockKind.Thinking; ThinkingBlock { context: list.context } }
        DelegateChoice { roleValue: BlockKind.ToolCall; ToolCallBlock { context: list.context } }
        DelegateChoice { roleValue: BlockKind.Attachment; AttachmentBlock { context: list.context } }
        DelegateChoice { roleValue: BlockKind.Image; ImageBlock { context: list.context } }
        DelegateChoice { roleValue: BlockKind.ActionBar; ActionBarBlock { context: list.context } }
        DelegateChoice { roleValue: BlockKind.End; EndBlock { context: list.context } }
    }
}
