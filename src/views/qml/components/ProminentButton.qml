import QtQuick
import QtQuick.Layouts
import Brinquell

// A large, filled button with a symbol and a text across its whole width, in a given tint.
ButtonBase {
    id: control
    property string iconName
    property color tint: Theme.prominent

    leftPadding: Theme.spacingM
    rightPadding: Theme.spacingM
    topPadding: Theme.spacingS
    bottomPadding: Theme.spacingS
    font: Theme.bodyStrong
    radius: Theme.radiusM
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(32, implicitContentHeight + topPadding + bottomPadding)

    contentItem: RowLayout {
        spacing: 6
        Item { Layout.fillWidth: true }
        Icon {
            name: control.iconName
            color: Theme.onProminent
            size: Theme.iconM
        }
        Text {
            Layout.maximumWidth: control.availableWidth - Theme.iconM - 6
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            color: Theme.onProminent
            elide: Text.ElideRight
        }
        Item { Layout.fillWidth: true }
    }
    background: Rectangle {
        radius: control.radius
        color: control.tint
        opacity: !control.usable ? Theme.disabledOpacity
                                   : (control.down ? Theme.filledPressedOpacity : (control.hovered ? Theme.filledHoverOpacity : 1))
    }
}
