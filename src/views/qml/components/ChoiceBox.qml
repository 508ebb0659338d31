pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Brinquell

// A drop-down choice among a few texts. Like the segmented picker it does not change
// `currentIndex` itself: the owner binds it and listens to `activated`. An index of -1 shows
// no choice (a stored value the list does not know).
ComboBox {
    id: control
    hoverEnabled: true

    // The list may be wider than the box for long entries; it then grows to the left.
    property real popupWidth: Math.max(control.width, control.naturalWidth)
    // The width that shows the longest entry whole: the box grows to it where its row has room
    // and elides with "…" below it.
    readonly property real naturalWidth: Math.ceil(sizing.implicitWidth) + Theme.spacingM
                                         + control.leftPadding + control.rightPadding

    // One unseen text per entry: the column is as wide as the widest of them.
    Column {
        id: sizing
        opacity: 0
        enabled: false
        Repeater {
            model: control.model
            Text {
                required property string modelData
                text: modelData
                font: Theme.bodyStrong
            }
        }
    }

    // The entries in the theme's colours: the one under the pointer or the arrow keys on the
    // selection colour, the chosen one in bold.
    delegate: ItemDelegate {
        id: entry
        required property int index
        required property string modelData

        width: control.popupWidth
        text: entry.modelData
        font: control.currentIndex === entry.index ? Theme.bodyStrong : Theme.body
        highlighted: control.highlightedIndex === entry.index
        hoverEnabled: true

        contentItem: Text {
            text: entry.text
            textFormat: Text.PlainText
            font: entry.font
            color: Theme.primaryText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: entry.highlighted ? Theme.selection : "transparent"
        }
    }

    // The chosen entry, cut with "…" when the box is narrower than it.
    contentItem: Text {
        leftPadding: Theme.spacingM
        text: control.displayText
        font: control.font
        color: Theme.primaryText
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    popup.width: popupWidth
    popup.x: width - popupWidth

    background: Rectangle {
        radius: Theme.radiusM
        color: control.down ? Theme.pressedFill : control.hovered ? Theme.hoverFill : Theme.card
        // Like a text field's: the box shows no text while nothing is chosen.
        border.width: 1
        border.color: Theme.controlPart
        opacity: control.enabled ? 1 : Theme.disabledOpacity

        FocusRing {
            shown: control.visualFocus
            controlRadius: Theme.radiusM
        }
    }
}
