import QtQuick
import QtQuick.Layouts
import Brinquell

// The leading part of a result sheet's header: the kind's symbol and name, then a detail line
// (the collection, or when and by which model the text was written).
RowLayout {
    id: title
    property bool document: true
    property string kindName
    property string detail

    spacing: 10

    Icon {
        name: title.document ? "doc.text" : "text.bubble"
        color: Theme.accent
        size: Theme.iconL
    }
    Text {
        objectName: "sheetKind"
        text: title.kindName
        textFormat: Text.PlainText
        font: Theme.headline
        color: Theme.primaryText
    }
    Text {
        objectName: "sheetDetail"
        Layout.fillWidth: true
        visible: title.detail.length > 0
        text: title.detail
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font: Theme.body
        color: Theme.secondaryText
    }
}
