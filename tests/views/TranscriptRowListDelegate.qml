import QtQuick
import Brinquell

// One row of TranscriptRowList: the transcript's roles, and the view of the row's kind.
Item {
    id: row
    // The role "id" cannot be a property of that name; it is read through the model object.
    required property var model
    readonly property string rowId: row.model.id
    required property string messageId
    required property int kind
    required property string text
    required property var date
    required property string automatedLabel
    required property string summary
    required property var blocks
    required property bool isCurrentMatch
    required property bool isFavorite
    required property bool isCollected
    property RowViewState rowState: null
    property RowActions actions: null
    property TranscriptModel transcript: null
    // The model's kinds: User, AssistantText, Activity.
    readonly property bool isUser: row.kind === 0
    readonly property bool isAnswer: row.kind === 1
    readonly property bool isActivity: row.kind === 2

    implicitHeight: row.isUser ? user.implicitHeight
                  : row.isAnswer ? answer.implicitHeight
                  : row.isActivity ? activity.implicitHeight : 0

    UserMessageView {
        id: user
        objectName: "userRow"
        width: row.width
        visible: row.isUser
        rowId: visible ? row.rowId : ""
        messageId: row.messageId
        text: visible ? row.text : ""
        date: row.date
        automatedLabel: row.automatedLabel
        blocks: visible ? row.blocks : []
        isFavorite: row.isFavorite
        isCollected: row.isCollected
        rowState: row.rowState
        actions: row.actions
    }
    AssistantTextView {
        id: answer
        objectName: "answerRow"
        width: row.width
        visible: row.isAnswer
        rowId: visible ? row.rowId : ""
        messageId: row.messageId
        text: visible ? row.text : ""
        date: row.date
        isFavorite: row.isFavorite
        isCollected: row.isCollected
        rowState: row.rowState
        actions: row.actions
    }
    ActivityView {
        id: activity
        objectName: "activityRow"
        width: row.width
        visible: row.isActivity
        rowId: visible ? row.rowId : ""
        summary: row.summary
        blocks: visible ? row.blocks : []
        isCurrentMatch: row.isCurrentMatch
        rowState: row.rowState
        transcript: row.transcript
    }
}
