import QtQuick
import Brinquell

// A long transcript in the transcript's own recycling list, as a conversation view shows it;
// the model is set by the test.
TranscriptList {
    id: list
    objectName: "rowList"
    property alias rowState: rowStates
    property alias rowActions: actions

    width: 760
    height: 560

    RowViewState {
        id: rowStates
    }
    RowActions {
        id: actions
    }
    context: TranscriptContext {
        transcript: list.transcript
        rowState: rowStates
        actions: actions
    }
}
