import QtQuick
import Brinquell

// What the favourites' cards and section titles read from the list they sit in, through their
// attached view. A type of its own, so that the cards need not know the list that makes them.
ListView {
    id: list
    required property FavoritesScreenModel screen
    // "Kopiert" of the code blocks' copy buttons, by favourite.
    property RowViewState codeStates: RowViewState {}
    // The card the keys were last in, where Tab onto the list leads back to. Not the current
    // item: the list would keep that card made however far it is scrolled away.
    property int visitedRow: -1

    // Tab past a card's last control (forward) or Shift+Tab before its first one.
    signal cardTabbedOut(int row, bool forward)

    function screenModel(): FavoritesScreenModel { return list.screen }
    function codeStateStore(): RowViewState { return list.codeStates }
    function visitCard(row: int) { list.visitedRow = row }
}
