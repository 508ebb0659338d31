import QtQuick
import Brinquell

// The source filter as a small segmented control: Alle, claude.ai, Claude Code.
SegmentedPicker {
    id: picker
    objectName: "sourcePicker"
    readonly property var kinds: [LibraryStore.All, LibraryStore.ClaudeAI, LibraryStore.ClaudeCode]

    Accessible.name: qsTr("Quelle")
    model: [qsTr("Alle"), "claude.ai", "Claude Code"]
    currentIndex: kinds.indexOf(LibraryStore.sourceFilter)
    onActivated: (index) => { LibraryStore.sourceFilter = picker.kinds[index] }
}
