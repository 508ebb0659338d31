import QtQuick
import Brinquell

// What every block of a transcript's list shares with the others: the rows (where an opened tool
// call reads its output), the row-local view state, the row actions, the row marked for a moment
// and the search whose terms are marked.
QtObject {
    property TranscriptModel transcript: null
    property RowViewState rowState: null
    property RowActions actions: null
    // The transcript row marked after a jump; empty for none.
    property string flashRow
    // The applied search; empty for none.
    property string highlight
    // Opens the links the reader clicks in the transcript's texts.
    property MarkdownText links: null
}
