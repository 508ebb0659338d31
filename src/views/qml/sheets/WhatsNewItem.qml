import QtQuick
import Brinquell

// One news item of the what's-new sheet: a symbol, a title and a text that wraps over as many
// lines as it needs. Positioners, not layouts: a wrapping text's height follows its width at once.
Row {
    id: item
    property string iconName
    property string title
    property string body

    spacing: 12

    Item {
        width: 22
        height: titleText.height
        Icon {
            anchors.centerIn: parent
            name: item.iconName
            color: Theme.accent
            size: Theme.iconL
        }
    }

    Column {
        width: item.width - 22 - item.spacing
        spacing: 2

        Text {
            id: titleText
            width: parent.width
            text: item.title
            textFormat: Text.PlainText
            font: Theme.bodyStrong
            color: Theme.primaryText
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "whatsNewItemText"
            width: parent.width
            text: item.body
            textFormat: Text.PlainText
            font: Theme.callout
            color: Theme.secondaryText
            wrapMode: Text.Wrap
        }
    }
}
