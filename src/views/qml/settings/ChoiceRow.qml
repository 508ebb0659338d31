import QtQuick
import QtQuick.Layouts
import Brinquell

// A labelled drop-down choice: the label on the left, the choice at the right end.
RowLayout {
    id: row
    property string label: ""
    property alias model: box.model
    property alias currentIndex: box.currentIndex
    property alias box: box
    signal activated(int index)

    Layout.fillWidth: true
    spacing: Theme.spacingM

    Text {
        Layout.fillWidth: true
        text: row.label
        font: Theme.body
        color: Theme.primaryText
        elide: Text.ElideRight
    }

    // As wide as its longest entry where the row has room, never below 270.
    ChoiceBox {
        id: box
        Layout.preferredWidth: Math.max(270, box.naturalWidth)
        Layout.minimumWidth: 200
        Accessible.description: row.label
        onActivated: (index) => row.activated(index)
    }
}
