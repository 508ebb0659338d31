import QtQuick
import QtQuick.Controls
import Brinquell

// A scroll bar that stays visible whenever there is something to scroll to: its thumb in the
// quiet tone of a control's parts, in the secondary text colour while it is dragged.
ScrollBar {
    id: bar

    policy: bar.size < 1 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    contentItem: Rectangle {
        implicitWidth: 7
        implicitHeight: 7
        radius: width / 2
        color: bar.pressed ? Theme.secondaryText : Theme.controlPart
    }
}
