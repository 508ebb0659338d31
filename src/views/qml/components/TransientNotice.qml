import QtQuick
import QtQuick.Layouts
import Brinquell

// The short word of what just went well (an import, a saved file), at the foot of the window
// for a few seconds; a click takes it away at once.
Rectangle {
    id: notice
    objectName: "notice"
    readonly property string text: Notices.current

    visible: notice.text.length > 0
    implicitWidth: row.implicitWidth + 2 * Theme.spacingL
    implicitHeight: row.implicitHeight + 2 * Theme.spacingS
    radius: Theme.radiusL
    color: Theme.card
    border.color: Theme.border
    border.width: 1

    Accessible.role: Accessible.AlertMessage
    Accessible.name: notice.text

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: Theme.spacingS
        Icon {
            name: "checkmark"
            color: Theme.live
            size: Theme.iconM
        }
        Text {
            objectName: "noticeText"
            Layout.maximumWidth: notice.parent ? notice.parent.width - 6 * Theme.spacingL : implicitWidth
            text: notice.text
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            font: Theme.body
            color: Theme.primaryText
        }
    }

    TapHandler {
        onTapped: Notices.dismiss()
    }
}
