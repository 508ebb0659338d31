import QtQuick
import Brinquell

// The tooltip of a control: put it inside the control; `text` shows after a short rest of the
// pointer on the control. An empty text shows nothing. The tip exists only while the pointer
// is on the control, and shows its text as plain text.
Loader {
    id: tip
    property string text

    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0

    HoverHandler { id: hover }

    active: hover.hovered && tip.text.length > 0
    // The tip is made by the loader in this file's context: the file's ids are in reach.
    sourceComponent: PlainToolTip {
        parent: tip // qmllint disable unqualified compiler
        delay: 600
        visible: true
        text: tip.text // qmllint disable unqualified compiler
    }
}
