import QtQuick
import QtQuick.Controls
import Brinquell

// A top-level window of the program: the theme's background, and the stock controls inside it
// coloured by the theme through the window's palette. It opens at its ideal size where the
// screen has the room, else as large as the screen's free area, and its minimum never exceeds
// that area: content made for more room than that scrolls (ScrollingPage). The focused control
// stays in view and keeps its place in the Tab chain (FocusKeeper).
ApplicationWindow {
    id: themedWindow

    // The size the window opens at where the screen has the room.
    property real idealWidth: 640
    property real idealHeight: 480
    // The least size the window's content is made for.
    property real contentMinimumWidth: 0
    property real contentMinimumHeight: 0

    width: Math.min(themedWindow.idealWidth, fit.room.width)
    height: Math.min(themedWindow.idealHeight, fit.room.height)
    minimumWidth: Math.min(themedWindow.contentMinimumWidth, fit.room.width)
    minimumHeight: Math.min(themedWindow.contentMinimumHeight, fit.room.height)

    WindowFit {
        id: fit
        window: themedWindow
    }
    FocusKeeper {
        window: themedWindow
    }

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
