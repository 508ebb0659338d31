import QtQuick
import Brinquell

// The source filter as a small segmented control: Alle, claude.ai, Claude Code.
Rectangle {
    id: picker
    objectName: "sourcePicker"

    implicitHeight: 22
    radius: 6
    color: Theme.codeBackground
    border.width: 1
    border.color: Theme.border

    Accessible.role: Accessible.PageTabList
    Accessible.name: qsTr("Quelle")

    Row {
        anchors.fill: parent
        anchors.margins: 2

        Repeater {
            model: [
                { label: qsTr("Alle"), kind: LibraryStore.All },
                { label: "claude.ai", kind: LibraryStore.ClaudeAI },
                { label: "Claude Code", kind: LibraryStore.ClaudeCode }
            ]
            delegate: Rectangle {
                id: segment
                required property var modelData
                readonly property bool chosen: LibraryStore.sourceFilter === modelData.kind
                objectName: "sourceSegment" + modelData.kind
                width: parent ? parent.width / 3 : 0
                height: parent ? parent.height : 0
                radius: 4
                color: chosen ? Theme.card : "transparent"
                border.width: chosen ? 1 : 0
                border.color: Theme.border

                Accessible.role: Accessible.PageTab
                Accessible.name: modelData.label

                Text {
                    anchors.centerIn: parent
                    width: parent.width - 6
                    horizontalAlignment: Text.AlignHCenter
                    text: segment.modelData.label
                    color: segment.chosen ? Theme.primaryText : Theme.secondaryText
                    font: Theme.system(11, segment.chosen ? Font.DemiBold : Font.Normal)
                    elide: Text.ElideRight
                }
                TapHandler { onTapped: LibraryStore.sourceFilter = segment.modelData.kind }
            }
        }
    }
}
