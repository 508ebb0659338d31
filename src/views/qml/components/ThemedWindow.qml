import QtQuick
import QtQuick.Controls
import Brinquell

// A top-level window of the program: the theme's background, and the stock controls inside it
// coloured by the theme through the window's palette.
ApplicationWindow {
    color: Theme.background

    palette.window: Theme.background
    palette.windowText: Theme.primaryText
    palette.base: Theme.card
    palette.alternateBase: Theme.codeBackground
    palette.text: Theme.primaryText
    palette.button: Theme.card
    palette.buttonText: Theme.primaryText
    palette.highlight: Theme.accent
    palette.highlightedText: Theme.onAccent
    palette.light: Theme.card
    palette.midlight: Theme.codeBackground
    palette.mid: Theme.border
    palette.dark: Theme.secondaryText
    palette.placeholderText: Theme.placeholderText
    palette.toolTipBase: Theme.card
    palette.toolTipText: Theme.primaryText
    // The shade behind a modal dialog: darker than the window in either scheme (the stock grey
    // lightens a dark window).
    palette.shadow: Theme.shade
    // The lines above set every colour group alike; disabled controls must look disabled.
    palette.disabled.windowText: Theme.secondaryText
    palette.disabled.text: Theme.secondaryText
    palette.disabled.buttonText: Theme.secondaryText
}
