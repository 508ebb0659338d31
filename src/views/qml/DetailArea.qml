import QtQuick
import Brinquell

// The detail column: favourites in favourites mode, else the selected conversation when the
// library holds it, else the welcome screen. Each screen plugs in as a component; a slot
// without one stays an empty background, except the conversation's, whose default is the
// conversation view.
Rectangle {
    id: area
    property Component welcome: null
    property Component conversation: null
    property Component favorites: null

    color: Theme.background

    Component {
        id: conversationPane
        ConversationPane {}
    }

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: AppState.detail === AppState.FavoritesScreen ? area.favorites
                       : AppState.detail === AppState.ConversationScreen
                         ? (area.conversation !== null ? area.conversation : conversationPane)
                       : area.welcome
    }
}
