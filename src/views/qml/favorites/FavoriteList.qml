import QtQuick
import QtQuick.Controls
import Brinquell

// The favourites' cards in their month or chat sections, in a column at most 780 wide centred
// in the full width (the cards centre themselves). The first card of a section carries its
// title, and the title of the section being read stays pinned at the top: the list's own
// sections would keep a card's old section when the cards are regrouped or filtered in place.
// The list is one stop of the Tab chain that leads into the cards (FavoriteListController).
FavoriteListBase {
    id: cards
    objectName: "favoriteCards"

    model: screen
    // A new grouping is read from its start.
    Connections {
        target: cards.screen
        function onGroupingChanged() { controller.readFromStart() }
    }
    reuseItems: true
    clip: true
    spacing: 14
    topMargin: Theme.spacingL
    bottomMargin: Theme.spacingL
    boundsBehavior: Flickable.StopAtBounds
    // The keys go from card to card through the controller below.
    keyNavigationEnabled: false
    activeFocusOnTab: true
    // The bar sits beside the list, not in it: it goes with the list when that is hidden.
    ScrollBar.vertical: ThemedScrollBar {
        objectName: "favoritesScrollBar"
        // Nothing to scroll (no cards, or all of them in view): no bar.
        policy: cards.count > 0 && size < 1 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        visible: cards.visible && policy === ScrollBar.AlwaysOn
    }

    Accessible.role: Accessible.List
    Accessible.name: qsTr("Favoriten")

    // The pinned title, the card after a removed one and the keys from card to card.
    FavoriteListController {
        id: controller
        list: cards
        sectionRole: "sectionLabel"
        visitedRow: cards.visitedRow
        pinnedHeight: pinned.height
        room: Theme.spacingL
    }
    onCardTabbedOut: (row, forward) => controller.tabOut(row, forward)

    delegate: FavoriteCard {}

    // The title of the section at the top edge, once the list is scrolled.
    FavoriteSection {
        id: pinned
        objectName: "pinnedSection"
        parent: cards
        width: cards.width
        visible: !cards.atYBeginning && title.length > 0
        title: controller.pinnedTitle
    }
}
