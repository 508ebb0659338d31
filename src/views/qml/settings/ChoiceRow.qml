import QtQuick
import QtQuick.Layouts
import Brinquell

// A labelled drop-down choice: the label on the left and the choice at the right end where both
// fit whole, else the label above the choice. A label is never cut.
ColumnLayout {
    id: row
    property string label: ""
    property alias model: box.model
    property alias currentIndex: box.currentIndex
    property alias box: box
    signal activated(int index)

    // The choice as wide as its longest entry, never below 270, where the row has room.
    readonly property real boxWidth: Math.max(270, box.naturalWidth)
    // Side by side only when the label and the whole choice both fit.
    readonly property bool stacked: besideLabel.implicitWidth + Theme.spacingM + boxWidth > width

    Layout.fillWidth: true
    spacing: Theme.spacingXS

    Text {
        visible: row.stacked
        Layout.fillWidth: true
        text: row.label
        textFormat: Text.PlainText
        font: Theme.body
        color: Theme.primaryText
        wrapMode: Text.WordWrap
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.spacingM

        Text {
            id: besideLabel
            visible: !row.stacked
            Layout.fillWidth: true
            text: row.label
            textFormat: Text.PlainText
            font: Theme.body
            color: Theme.primaryText
        }

        ChoiceBox {
            id: box
            Layout.preferredWidth: row.boxWidth
            Accessible.description: row.label
            onActivated: (index) => row.activated(index)
        }

        // Keeps the choice under its label, at the left.
        Item {
            visible: row.stacked
            Layout.fillWidth: true
        }
    }
}
