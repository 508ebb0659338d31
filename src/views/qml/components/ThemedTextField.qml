import QtQuick
import QtQuick.Controls
import Brinquell

// A one-line text field on a card-coloured ground; the border shows the keyboard focus.
TextField {
    id: control

    font: Theme.body
    color: Theme.primaryText
    placeholderTextColor: Theme.secondaryText
    selectionColor: Theme.selection
    selectedTextColor: Theme.primaryText
    leftPadding: Theme.spacingS
    rightPadding: Theme.spacingS
    topPadding: 5
    bottomPadding: 5

    Accessible.name: placeholderText

    background: Rectangle {
        implicitHeight: 28
        radius: Theme.radiusM
        color: Theme.card
        border.width: control.activeFocus ? Theme.focusWidth : 1
        border.color: control.activeFocus ? Theme.focusRing : Theme.border
    }
}
