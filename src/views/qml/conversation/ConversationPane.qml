pragma ComponentBehavior: Bound
import QtQuick
import Brinquell

// The detail area's conversation: a view for the selected conversation, made anew whenever
// another one is selected, so that its state starts afresh.
Item {
    id: pane

    Repeater {
        model: [AppState.selectedConversationId]
        delegate: ConversationScreen {
            required property string modelData
            width: pane.width
            height: pane.height
            conversationId: modelData
        }
    }
}
