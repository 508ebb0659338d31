import QtQuick
import QtQuick.Layouts
import Brinquell

// The title of a section of the collection list.
Text {
    textFormat: Text.PlainText
    Layout.fillWidth: true
    Layout.leftMargin: Theme.spacingL
    Layout.rightMargin: Theme.spacingL
    Layout.bottomMargin: 2
    font: Theme.subheadlineStrong
    color: Theme.secondaryText
    Accessible.role: Accessible.Heading
}
