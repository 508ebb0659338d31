import QtQuick
import Brinquell

// The detail column: favourites in favourites mode, else the selected conversation when the
// library holds it, else the welcome screen. Each screen plugs in as a component; the
// favourites screen is the built-in one unless another is plugged in, the other slots without
// one stay an empty background.
Rectangle {
    id: area
    property Component welcome: null
    property Component conversation: null
    property Component favorites: null

    color: Theme.background

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: AppState.detail === AppState.FavoritesScreen ? (area.favorites !== null ? area.favorites : favoritesView)
                       : AppState.detail === AppState.ConversationScreen ? area.conversation
                       : area.welcome
    }

    Component {
        id: favoritesView
        FavoritesView {}
    }
}
