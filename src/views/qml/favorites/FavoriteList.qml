import QtQuick
import QtQuick.Controls
import Brinquell

// The favourites' cards in their month or chat sections, in a column at most 780 wide centred
// in the full width (the cards centre themselves). The first card of a section carries its
// title, and the title of the section being read stays pinned at the top: the list's own
// sections would keep a card's old section when the cards are regrouped or filtered in place.
// The list is one stop of the Tab
// chain that leads into the card last visited (or the first one shown); from a card's last
// control Tab goes on to the next card, Shift+Tab from its first control back to the previous
// one, so the keys follow the cards' order whatever order recycling left the delegates in.
FavoriteListBase {
    id: cards
    objectName: "favoriteCards"

    model: screen
    // A new grouping is read from its start.
    Connections {
        target: cards.screen
        // From above the first card's margin, which positionViewAtBeginning() leaves out.
        function onGroupingChanged() {
            cards.positionViewAtBeginning()
            cards.contentY -= cards.topMargin
        }
    }
    reuseItems: true
    clip: true
    spacing: 14
    topMargin: Theme.spacingL
    bottomMargin: Theme.spacingL
    boundsBehavior: Flickable.StopAtBounds
    // The keys go from card to card by the rules above.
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

    onActiveFocusChanged: {
        if (!cards.activeFocus || cards.Window.activeFocusItem !== cards) return
        var row = cards.visitedRow
        if (row < 0 || row >= cards.count)
            row = Math.max(0, cards.indexAt(cards.width / 2, cards.contentY + cards.topMargin + 1))
        cards.enterCard(row, true)
    }

    function enterCard(row: int, forward: bool) {
        cards.visitedRow = row
        cards.positionViewAtIndex(row, forward ? ListView.Beginning : ListView.End)
        var item = cards.itemAtIndex(row) as FavoriteCard
        if (item === null) return
        if (forward) item.focusFirst()
        else item.focusLast()
    }

    function inside(item: Item, ancestor: Item): bool {
        for (var at = item; at !== null; at = at.parent)
            if (at === ancestor) return true
        return false
    }

    // Focuses the first control before or after the list.
    function leave(forward: bool) {
        var item = cards.nextItemInFocusChain(forward)
        for (var guard = 0; item !== null && guard < 10000 && cards.inside(item, cards); ++guard)
            item = item.nextItemInFocusChain(forward)
        if (item !== null) item.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }

    onCardTabbedOut: (row, forward) => {
        var next = forward ? row + 1 : row - 1
        if (next < 0 || next >= cards.count) cards.leave(forward)
        else cards.enterCard(next, forward)
    }

    // The focused control inside a card comes into view with a little room around it.
    function reveal(item: Item) {
        var top = item.mapToItem(cards, 0, 0).y
        var bottom = top + item.height
        var room = Theme.spacingL
        var target = cards.contentY
        if (top < room) target += top - room
        else if (bottom > cards.height - room) target += bottom - cards.height + room
        var first = cards.originY - cards.topMargin
        var last = cards.originY + cards.contentHeight + cards.bottomMargin - cards.height
        cards.contentY = Math.max(first, Math.min(last, target))
    }

    Connections {
        target: cards.Window.window
        function onActiveFocusItemChanged() {
            var item = cards.Window.activeFocusItem
            if (item !== null && item !== cards && cards.inside(item, cards.contentItem)) cards.reveal(item)
        }
    }

    delegate: FavoriteCard {}

    // A removed card's top may have been scrolled away under the pinned title while its
    // actions were used: the card that takes its place starts below that title (or, when it
    // starts a section, with its own title where the pinned one stands).
    Connections {
        target: cards.screen
        function onRowsRemoved(at: var, first: int, last: int) {
            uncoverLater.row = first
            uncoverLater.start()
        }
    }
    // Once the list has laid its cards out anew.
    Timer {
        id: uncoverLater
        property int row: -1
        interval: 0
        onTriggered: cards.uncover(uncoverLater.row)
    }
    function uncover(row: int) {
        if (row >= cards.count || cards.atYBeginning) return
        cards.forceLayout()
        const card = cards.itemAtIndex(row) as FavoriteCard
        if (card === null) return
        const top = card.startsSection ? card.y : card.y - pinned.height
        if (top < cards.contentY) cards.contentY = Math.max(cards.originY - cards.topMargin, top)
    }

    // The title of the section at the top edge, once the list is scrolled.
    FavoriteSection {
        id: pinned
        objectName: "pinnedSection"
        parent: cards
        width: cards.width
        visible: !cards.atYBeginning && title.length > 0
        title: cards.titleAtTop(cards.contentY, cards.count, cards.contentHeight + cards.originY)
    }

    // `count` and `extent` only make the binding follow changes of the list and of the heights
    // of its cards, which settle after the cards are made.
    function titleAtTop(contentY: real, count: int, extent: real): string {
        var row = cards.indexAt(cards.width / 2, contentY + 1)
        if (row < 0) row = cards.indexAt(cards.width / 2, contentY + 1 + cards.spacing)
        return count > 0 && row >= 0 ? cards.screen.sectionLabelAt(row) : ""
    }
}
