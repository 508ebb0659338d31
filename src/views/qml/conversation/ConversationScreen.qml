pragma ComponentBehavior: Bound
import QtQuick
import Brinquell

// The transcript pane of one conversation: the header, a divider and the conversation's blocks in
// one scrolling list, built only near the visible area. The screen model decides where the list
// goes (the first match of a query, a row another screen asks for, the bottom of a live session
// while the reader is there) and which row is marked for a moment; the view hands it the list and
// binds. The view is made anew for every conversation id; a newer value of the same conversation
// reaches its blocks in place.
Item {
    id: view
    objectName: "conversationView"
    property string conversationId

    readonly property ConversationScreenModel screen: screenState
    // The bottom anchor is in view; false until it has been once.
    readonly property bool atBottom: screenState.positioner.atBottom
    // The rows were laid out once: from now on queries jump to their first match and scroll
    // targets are followed as they come.
    readonly property bool opened: screenState.positioner.opened
    // The block held in the middle while the blocks around it are measured; -1 for none, -2 for
    // the bottom.
    readonly property int heldRow: screenState.positioner.heldRow

    ConversationScreenModel {
        id: screenState
        conversationId: view.conversationId
        onMarkdownSaved: (path) => Notices.showSaved(path)
    }
    TranscriptSurface {
        id: surface
        list: list
        positioner: screenState.positioner
    }

    // The menu command and the header's button ask the same.
    Shortcut {
        sequence: "Ctrl+G"
        enabled: screenState.matchCount > 0
        onActivated: screenState.step(1)
    }
    Shortcut {
        sequence: "Ctrl+Shift+G"
        enabled: screenState.matchCount > 0
        onActivated: screenState.step(-1)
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
        onStepRequested: (delta) => screenState.step(delta)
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
        transcript: screenState.transcript
        Accessible.name: screenState.title
        context: TranscriptContext {
            transcript: screenState.transcript
            rowState: RowViewState {}
            actions: RowActions {
                transcript: screenState.transcript
            }
            flashRow: screenState.flashRow
            highlight: screenState.transcript.appliedQuery
            links: list.linkStyle
        }
        surface: surface
    }
}
