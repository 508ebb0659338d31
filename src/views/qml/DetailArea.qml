import QtQuick
import Brinquell

// The detail column: favourites in favourites mode, else the selected conversation when the
// library holds it, else the welcome screen. Each screen plugs in as a component; the
// favourites screen and the conversation view are the built-in ones unless another is plugged
// in, the welcome slot without one stays an empty background.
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
        sourceComponent: AppState.detail === AppState.FavoritesScreen ? (area.favorites !== null ? area.favorites : favoritesView)
                       : AppState.detail === AppState.ConversationScreen
                         ? (area.conversation !== null ? area.conversation : conversationPane)
                       : area.welcome
    }

    Component {
        id: favoritesView
        FavoritesView {}
    }
}
