import QtQuick
import QtQuick.Controls

// A tooltip that shows its text as it is. Tooltips often show a session's own text (a title cut
// at the row's end): read as rich text, markup in it would be laid out and its images fetched.
ToolTip {
    id: control

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        wrapMode: Text.Wrap
        color: control.palette.toolTipText
    }
}
