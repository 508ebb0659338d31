import QtQuick
import QtQuick.Controls
import Brinquell

// A long transcript in a recycling list, each row drawn by the row view of its kind with the
// roles passed straight through, as a conversation view does; the model is set by the test.
ListView {
    id: list
    objectName: "rowList"
    property alias rowState: rowStates
    property alias rowActions: actions
    // The model as a transcript: where opened tool calls read their output.
    readonly property TranscriptModel transcript: list.model as TranscriptModel

    width: 760
    height: 560
    reuseItems: true
    spacing: 18
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ThemedScrollBar {}

    RowViewState {
        id: rowStates
    }
    RowActions {
        id: actions
    }

    delegate: TranscriptRowListDelegate {
        width: list.width
        rowState: rowStates
        actions: list.rowActions
        transcript: list.transcript
    }
}
