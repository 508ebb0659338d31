import QtQuick
import QtQuick.Layouts
import Brinquell

// A borderless button that opens a menu: its label at its natural width and a small chevron.
// Space and Return open the menu as a click does.
ButtonBase {
    id: control
    property font labelFont: Theme.headline

    leftPadding: Theme.spacingXS
    rightPadding: Theme.spacingXS
    topPadding: 2
    bottomPadding: 2
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    Accessible.role: Accessible.ButtonMenu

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
}
