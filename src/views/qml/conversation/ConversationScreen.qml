pragma ComponentBehavior: Bound
import QtQuick
import Brinquell

// The transcript pane of one conversation: the header, a divider and the rows in one scrolling
// column, built only near the visible area. It steps through the rows that match the library's
// query, brings a row that another screen asks for (AppState.scrollTarget) into view, marks a
// row it jumped to for a moment, and follows the bottom of a live session while the reader is
// there. The view is made anew for every conversation id; a newer value of the same
// conversation reaches its rows in place.
Item {
    id: view
    objectName: "conversationView"
    property string conversationId

    readonly property ConversationScreenModel screen: screenState
    // The bottom anchor is in view; false until it has been once.
    readonly property bool atBottom: positioner.atBottom
    // The rows were laid out once: from now on queries jump to their first match and scroll
    // targets are followed as they come.
    readonly property bool opened: positioner.opened
    // The row held in the middle while the rows around it are measured; -1 for none, -2 for
    // the bottom.
    readonly property int heldRow: positioner.heldRow
    // The search whose terms the rows mark: the one whose matches the header counts.
    readonly property string highlight: screenState.transcript.appliedQuery

    ConversationScreenModel {
        id: screenState
        conversationId: view.conversationId
        onMarkdownSaved: (path) => Notices.showSaved(path)
    }
    RowViewState {
        id: rowStates
    }
    RowActions {
        id: rowActions
        transcript: screenState.transcript
    }
    TranscriptPositioner {
        id: positioner
        list: list
        loaded: screenState.loaded
        // The rows stand: the view goes to the scroll target, else to the first match.
        onRowsLaidOut: {
            if (AppState.scrollTarget.length > 0)
                view.followScrollTarget()
            else if (screenState.matchCount > 0)
                view.jumpToMatch()
        }
    }

    // Moves the current match by `delta` (wrapping around) and jumps to it. With one match the
    // current match stays where it is, and so does the view.
    function step(delta: int) {
        if (screenState.matchCount < 2) return
        screenState.step(delta)
        view.jumpToMatch()
    }

    // Brings the current match into view, centred, and marks it; a match in an activity row
    // switches the tool rows on first.
    function jumpToMatch() {
        var row = screenState.currentMatchRow
        if (row < 0) return
        if (screenState.currentMatchIsActivity && !Settings.showActivity)
            Settings.showActivity = true
        positioner.centre(row, true)
        screenState.flashRowAt(row)
    }

    // Follows the app state's scroll target when it names a row of this conversation.
    function followScrollTarget() {
        var row = screenState.takeScrollTarget()
        if (row < 0) return
        positioner.centre(row, false)
        screenState.flashRowAt(row)
    }

    Connections {
        target: screenState
        // A new query's matches are in: the first one is current.
        function onQueryMatched() {
            if (positioner.opened && screenState.matchCount > 0) view.jumpToMatch()
        }
        // Around a newer value of the conversation: followed only from the bottom.
        function onAboutToGrow() { positioner.aboutToGrow() }
        function onGrew() { positioner.grew() }
    }
    Connections {
        target: AppState
        function onScrollTargetChanged() {
            if (positioner.opened && AppState.scrollTarget.length > 0) view.followScrollTarget()
        }
    }

    // The menu command and the header's button ask the same.
    Shortcut {
        sequence: "Ctrl+G"
        enabled: screenState.matchCount > 0
        onActivated: view.step(1)
    }
    Shortcut {
        sequence: "Ctrl+Shift+G"
        enabled: screenState.matchCount > 0
        onActivated: view.step(-1)
    }

    ConversationHeader {
        id: header
        objectName: "conversationHeader"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: screenState.title
        metaLine: screenState.metaLine
        showsNavigator: screenState.queryHasTerms
        matchText: screenState.matchText
        hasMatches: screenState.matchCount > 0
        canPutBack: screenState.canPutBack
        puttingBack: screenState.puttingBack
        loaded: screenState.loaded
        collected: screenState.isCollected
        onStepRequested: (delta) => view.step(delta)
        onPutBackRequested: screenState.putBack()
        onMarkdownRequested: screenState.saveMarkdown()
        onCollectRequested: screenState.toggleCollect()
    }

    Rectangle {
        id: divider
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        height: 1
        color: Theme.border
        opacity: 0.6
    }

    TranscriptList {
        id: list
        objectName: "transcriptList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: divider.bottom
        anchors.bottom: parent.bottom
        model: screenState.transcript
        Accessible.name: screenState.title
        userRow: userRowComponent
        answerRow: answerRowComponent
        activityRow: activityRowComponent
        attachmentRow: attachmentRowComponent
        imageRow: imageRowComponent

        // The reader takes over: nothing is held in place any more.
        onMovementStarted: positioner.readerMoved()
        // Home and End go all the way, also past rows whose heights are only estimated so far.
        onKeyScrolled: (key) => {
            positioner.readerMoved()
            if (key === Qt.Key_End) positioner.toBottom()
            else if (key === Qt.Key_Home) list.positionViewAtBeginning()
        }
        onContentYChanged: positioner.geometryChanged()
        onContentHeightChanged: positioner.geometryChanged()
        onHeightChanged: positioner.geometryChanged()
    }

    Component {
        id: userRowComponent
        TranscriptRowFrame {
            id: userFrame
            required property string rowId
            required property string messageId
            required property string text
            required property var date
            required property string automatedLabel
            required property var blocks
            required property bool isFavorite
            required property bool isCollected
            width: list.width
            flashing: screenState.flashRow === userFrame.rowId
            viewHeight: userView.implicitHeight
            UserMessageView {
                id: userView
                width: parent.width
                rowId: userFrame.rowId
                messageId: userFrame.messageId
                text: userFrame.text
                date: userFrame.date
                automatedLabel: userFrame.automatedLabel
                blocks: userFrame.blocks
                isFavorite: userFrame.isFavorite
                isCollected: userFrame.isCollected
                highlight: view.highlight
                rowState: rowStates
                actions: rowActions
                viewport: list
            }
        }
    }
    Component {
        id: answerRowComponent
        TranscriptRowFrame {
            id: answerFrame
            required property string rowId
            required property string messageId
            required property string text
            required property var date
            required property bool isFavorite
            required property bool isCollected
            width: list.width
            flashing: screenState.flashRow === answerFrame.rowId
            viewHeight: answerView.implicitHeight
            AssistantTextView {
                id: answerView
                width: parent.width
                rowId: answerFrame.rowId
                messageId: answerFrame.messageId
                text: answerFrame.text
                date: answerFrame.date
                isFavorite: answerFrame.isFavorite
                isCollected: answerFrame.isCollected
                highlight: view.highlight
                rowState: rowStates
                actions: rowActions
                serif: Settings.serifFont
                fontSize: Settings.fontSize
                viewport: list
            }
        }
    }
    Component {
        id: activityRowComponent
        TranscriptRowFrame {
            id: activityFrame
            required property string rowId
            required property string summary
            required property var blocks
            required property bool isCurrentMatch
            width: list.width
            shown: Settings.showActivity
            flashing: screenState.flashRow === activityFrame.rowId
            viewHeight: activityView.implicitHeight
            ActivityView {
                id: activityView
                width: parent.width
                rowId: activityFrame.rowId
                summary: activityFrame.summary
                // Not built while tool rows are hidden.
                blocks: activityFrame.shown ? activityFrame.blocks : []
                isCurrentMatch: activityFrame.isCurrentMatch
                highlight: view.highlight
                rowState: rowStates
                transcript: screenState.transcript
            }
        }
    }
    Component {
        id: attachmentRowComponent
        TranscriptRowFrame {
            id: attachmentFrame
            required property string rowId
            required property string text
            required property var content
            width: list.width
            flashing: screenState.flashRow === attachmentFrame.rowId
            viewHeight: attachmentView.implicitHeight
            AttachmentChip {
                id: attachmentView
                width: parent.width
                name: attachmentFrame.text
                content: attachmentFrame.content !== undefined && attachmentFrame.content !== null
                         ? attachmentFrame.content : ""
                rowState: rowStates
                stateKey: attachmentFrame.rowId
            }
        }
    }
    Component {
        id: imageRowComponent
        TranscriptRowFrame {
            id: imageFrame
            required property string rowId
            required property string text
            width: list.width
            flashing: screenState.flashRow === imageFrame.rowId
            viewHeight: imageView.height
            ArchivedImage {
                id: imageView
                name: imageFrame.text
                height: 240
                maxWidth: 520
            }
        }
    }
}
