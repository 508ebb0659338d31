import QtQuick
import QtQuick.Controls

// The tooltip of a control: put it inside the control; `text` shows after a short rest of the
// pointer on the control. An empty text shows nothing.
Item {
    id: tip
    property string text

    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0

    HoverHandler { id: hover }

    ToolTip.visible: hover.hovered && tip.text.length > 0
    ToolTip.delay: 600
    ToolTip.text: tip.text
}
