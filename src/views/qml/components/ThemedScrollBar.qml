import QtQuick
import QtQuick.Controls
import Brinquell

// A scroll bar that stays visible whenever there is something to scroll to, drawn in the
// theme's secondary text colour.
ScrollBar {
    id: bar

    policy: bar.size < 1 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    contentItem: Rectangle {
        implicitWidth: 7
        radius: width / 2
        color: Theme.secondaryText
        opacity: bar.pressed ? 0.7 : 0.45
    }
}
