pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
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

    readonly property ConversationScreen screen: screenState
    // The bottom anchor is in view; false until it has been once.
    property bool atBottom: false
    // The opening wait is over: from now on queries jump to their first match and scroll
    // targets are followed as they come.
    property bool opened: false
    // The search whose terms the rows mark; empty while the query has none.
    readonly property string highlight: screenState.queryHasTerms ? LibraryStore.query : ""

    // The row kept centred while the rows around it are laid out and measured; -1 for none,
    // -2 for the bottom.
    property int heldRow: -1
    property int stableChecks: 0
    property bool wasAtBottom: false

    readonly property int kBottom: -2

    ConversationScreen {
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

    // Moves the current match by `delta` (wrapping around) and jumps to it.
    function step(delta: int) {
        if (screenState.matchCount === 0) return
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
        view.centre(row, true)
        screenState.flashRowAt(row)
    }

    // Follows the app state's scroll target when it names a row of this conversation.
    function followScrollTarget() {
        var row = screenState.takeScrollTarget()
        if (row < 0) return
        view.centre(row, false)
        screenState.flashRowAt(row)
    }

    // Centres `row`; rows far away are placed at once, near ones are scrolled to. Rows are
    // measured only once they are made, so the row is held centred until the heights around
    // it have settled or the reader scrolls.
    function centre(row: int, animated: bool) {
        scroller.stop()
        var near = list.itemAtIndex(row) !== null
        if (!animated || !near)
            list.positionViewAtIndex(row, ListView.Center)
        view.hold(row)
        if (animated && near) {
            scroller.to = view.targetY(row)
            scroller.duration = 250
            scroller.easing.type = Easing.InOutQuad
            scroller.start()
        } else {
            view.settle()
        }
    }

    // Scrolls to the bottom anchor and holds the view there while the new rows are laid out.
    function followBottom() {
        scroller.stop()
        view.hold(view.kBottom)
        scroller.to = view.targetY(view.kBottom)
        scroller.duration = 250
        scroller.easing.type = Easing.OutQuad
        scroller.start()
    }

    // The bottom at once, held there while the last rows are laid out.
    function toBottom() {
        scroller.stop()
        list.positionViewAtEnd()
        view.hold(view.kBottom)
        view.settle()
    }

    function hold(row: int) {
        view.heldRow = row
        view.stableChecks = 0
        settleTimer.restart()
    }

    function release() {
        view.heldRow = -1
        settleTimer.stop()
        scroller.stop()
    }

    // The content position that shows the held row centred (or the bottom at the bottom).
    function targetY(row: int): real {
        var top = list.originY
        var bottom = Math.max(top, list.originY + list.contentHeight - list.height)
        if (row === view.kBottom) return bottom
        var frame = list.itemAtIndex(row) as TranscriptRowFrame
        if (frame === null) return list.contentY
        var y = frame.y + frame.rowHeight / 2 - list.height / 2
        return Math.max(top, Math.min(bottom, y))
    }

    // One correction of the held position; counts how often in a row nothing had to move.
    function settle() {
        if (view.heldRow === -1 || scroller.running) return
        if (view.heldRow >= 0 && list.itemAtIndex(view.heldRow) === null)
            list.positionViewAtIndex(view.heldRow, ListView.Center)
        var y = view.targetY(view.heldRow)
        if (Math.abs(list.contentY - y) >= 0.5) {
            list.contentY = y
            view.stableChecks = 0
        } else {
            view.stableChecks += 1
        }
        if (view.stableChecks >= 8) view.release()
    }

    function updateAtBottom() {
        var footer = list.footerItem as TranscriptFooter
        if (footer === null) return
        var anchorTop = footer.y + footer.anchorY
        var anchorBottom = anchorTop + footer.anchorHeight
        view.atBottom = anchorTop < list.contentY + list.height && anchorBottom > list.contentY
    }

    NumberAnimation {
        id: scroller
        target: list
        property: "contentY"
        onFinished: view.settle()
    }

    // The held row is checked every frame or so until it stood still for a few checks.
    Timer {
        id: settleTimer
        interval: 16
        repeat: true
        onTriggered: view.settle()
    }

    // The opening wait: the rows are built, then the view goes to the scroll target or the
    // first match.
    Timer {
        id: openingTimer
        interval: 120
        running: screenState.loaded && !view.opened
        onTriggered: {
            view.opened = true
            if (AppState.scrollTarget.length > 0)
                view.followScrollTarget()
            else if (screenState.matchCount > 0)
                view.jumpToMatch()
        }
    }

    Connections {
        target: screenState
        // A new query's matches are in: the first one is current.
        function onQueryMatched() {
            if (view.opened && screenState.matchCount > 0) view.jumpToMatch()
        }
    }
    Connections {
        target: AppState
        function onScrollTargetChanged() {
            if (view.opened && AppState.scrollTarget.length > 0) view.followScrollTarget()
        }
    }
    Connections {
        target: screenState
        function onAboutToGrow() {
            view.updateAtBottom()
            view.wasAtBottom = view.atBottom
        }
        function onGrew() {
            if (view.wasAtBottom) view.followBottom()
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
        onMovementStarted: view.release()
        // Home and End go all the way, also past rows whose heights are only estimated so far.
        onKeyScrolled: (key) => {
            view.release()
            if (key === Qt.Key_End) view.toBottom()
            else if (key === Qt.Key_Home) list.positionViewAtBeginning()
        }
        onContentYChanged: view.updateAtBottom()
        onContentHeightChanged: view.updateAtBottom()
        onHeightChanged: view.updateAtBottom()
    }

    Component {
        id: userRowComponent
        TranscriptRowFrame {
            id: userFrame
            required property int index
            readonly property string rowId: screenState.rowIdAt(userFrame.index)
            required property string messageId
            required property string text
            required property var date
            required property string automatedLabel
            required property var blocks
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
                highlight: view.highlight
                rowState: rowStates
                actions: rowActions
            }
        }
    }
    Component {
        id: answerRowComponent
        TranscriptRowFrame {
            id: answerFrame
            required property int index
            readonly property string rowId: screenState.rowIdAt(answerFrame.index)
            required property string messageId
            required property string text
            required property var date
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
                highlight: view.highlight
                rowState: rowStates
                actions: rowActions
                serif: Settings.serifFont
                fontSize: Settings.fontSize
            }
        }
    }
    Component {
        id: activityRowComponent
        TranscriptRowFrame {
            id: activityFrame
            required property int index
            readonly property string rowId: screenState.rowIdAt(activityFrame.index)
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
            }
        }
    }
    Component {
        id: attachmentRowComponent
        TranscriptRowFrame {
            id: attachmentFrame
            required property int index
            readonly property string rowId: screenState.rowIdAt(attachmentFrame.index)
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
            required property int index
            readonly property string rowId: screenState.rowIdAt(imageFrame.index)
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
