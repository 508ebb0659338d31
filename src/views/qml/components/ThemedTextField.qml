import QtQuick
import QtQuick.Controls
import Brinquell

// A one-line text field on a card-coloured ground; its edge shows where it is and, in the focus
// ring's colour, that it has the keyboard focus.
TextField {
    id: control

    font: Theme.body
    color: Theme.primaryText
    placeholderTextColor: Theme.placeholderText
    selectionColor: Theme.selection
    selectedTextColor: Theme.primaryText
    leftPadding: Theme.spacingS
    rightPadding: Theme.spacingS
    topPadding: 5
    bottomPadding: 5

    Accessible.name: placeholderText

    background: FieldFrame {
        focused: control.activeFocus
    }
}
