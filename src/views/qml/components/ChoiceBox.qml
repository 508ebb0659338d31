import QtQuick
import QtQuick.Controls
import Brinquell

// A drop-down choice among a few texts. Like the segmented picker it does not change
// `currentIndex` itself: the owner binds it and listens to `activated`. An index of -1 shows
// no choice (a stored value the list does not know).
ComboBox {
    id: control

    font: Theme.body
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    implicitHeight: 28

    Accessible.name: displayText

    background: Rectangle {
        radius: Theme.radiusM
        color: control.down ? Theme.pressedFill : (control.hovered ? Theme.hoverFill : Theme.card)
        border.width: 1
        border.color: Theme.border
        opacity: control.enabled ? 1 : 0.4

        FocusRing {
            shown: control.visualFocus
            radius: Theme.radiusM + Theme.focusWidth
        }
    }
}
