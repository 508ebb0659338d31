import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brinquell

// A borderless button that opens a menu: its label at its natural width and a small chevron.
// Space and Return open the menu as a click does.
AbstractButton {
    id: control
    property font labelFont: Theme.headline

    leftPadding: Theme.spacingXS
    rightPadding: Theme.spacingXS
    topPadding: 2
    bottomPadding: 2
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    Accessible.role: Accessible.ButtonMenu
    Accessible.name: text
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    contentItem: RowLayout {
        spacing: Theme.spacingXS
        Text {
            text: control.text
            textFormat: Text.PlainText
            font: control.labelFont
            color: Theme.primaryText
        }
        Icon {
            name: "chevron.down"
            color: Theme.secondaryText
            size: Theme.iconS
        }
    }
    background: Rectangle {
        radius: Theme.radiusS
        color: control.down ? Theme.pressedFill : (control.hovered ? Theme.hoverFill : "transparent")
    }
    FocusRing {
        shown: control.visualFocus
        radius: Theme.radiusS + Theme.focusWidth
    }
}
