import QtQuick
import QtQuick.Controls
import Brinquell

// A menu in the theme's colours: compact entries with their shortcut at the trailing edge, a
// visibly disabled state, as wide as its widest entry. A click on a disabled entry or a
// divider closes the menu without doing anything.
Menu {
    id: menu

    // The widest entry's natural width; worked out again when entries come or go.
    function widestEntry(): real {
        var widest = 0
        for (var i = 0; i < menu.count; ++i) {
            var entry = menu.itemAt(i)
            if (entry !== null) widest = Math.max(widest, entry.implicitWidth)
        }
        return widest
    }

    implicitWidth: Math.max(200, widestEntry() + leftPadding + rightPadding)
    padding: 4
    delegate: AppMenuItem {}

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 26
        color: Theme.card
        border.color: Theme.border
        radius: Theme.radiusM
        // Presses no enabled entry took.
        TapHandler { onTapped: menu.close() }
    }
}
