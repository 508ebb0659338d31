import QtQuick
import QtQuick.Layouts
import Brinquell

// A path typed or chosen: the label, the field that stores every keystroke, and the chooser's
// button.
ColumnLayout {
    id: row
    property string label: ""
    property string path: ""
    property alias placeholder: field.placeholderText
    property alias field: field
    signal edited(string path)
    signal chooseRequested()

    Layout.fillWidth: true
    spacing: Theme.spacingXS

    Text {
        text: row.label
        textFormat: Text.PlainText
        font: Theme.body
        color: Theme.primaryText
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.spacingS

        ThemedTextField {
            id: field
            Layout.fillWidth: true
            text: row.path
            Accessible.name: row.label
            onTextEdited: row.edited(text)
        }

        TextButton {
            objectName: "pathChoose"
            text: qsTr("Wählen …")
            onClicked: row.chooseRequested()
        }
    }
}
