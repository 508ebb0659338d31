import QtQuick
import Brinquell

// The detail column: favourites in favourites mode, else the selected conversation when the
// library holds it, else the welcome screen. Only the shown screen exists.
Rectangle {
    id: area

    color: Theme.background

    Loader {
        anchors.fill: parent
        sourceComponent: AppState.detail === AppState.FavoritesScreen ? favoritesView
                       : AppState.detail === AppState.ConversationScreen ? conversationPane
                       : welcomeView
    }

    Component {
        id: welcomeView
        Welcome {}
    }
    Component {
        id: conversationPane
        ConversationPane {}
    }
    Component {
        id: favoritesView
        FavoritesScreen {}
    }
}
