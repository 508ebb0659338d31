import QtQuick
import QtQuick.Controls
import Brinquell

// A bordered push button in the theme's colours, as the cards of the welcome screen carry.
Button {
    id: button

    leftPadding: 12
    rightPadding: 12
    topPadding: 5
    bottomPadding: 5
    font: Theme.system(13)

    contentItem: Text {
        text: button.text
        font: button.font
        color: Theme.primaryText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        implicitHeight: 26
        radius: 6
        color: button.down ? Theme.selection : (button.hovered ? Theme.codeBackground : Theme.background)
        border.color: button.visualFocus ? Theme.accent : Theme.border
        border.width: 1
    }
}
