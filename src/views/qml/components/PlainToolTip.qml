import QtQuick
import QtQuick.Controls
import Brinquell

// A tooltip that shows its text as it is, in the theme's colours (a card with a hairline, in
// light and dark). Tooltips often show a session's own text (a title cut at the row's end): read
// as rich text, markup in it would be laid out and its images fetched.
ToolTip {
    id: control

    font: Theme.footnote
    padding: Theme.spacingS

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        wrapMode: Text.Wrap
        color: Theme.primaryText
    }
    background: Rectangle {
        color: Theme.card
        border.width: 1
        border.color: Theme.border
        radius: Theme.radiusS
    }
}
