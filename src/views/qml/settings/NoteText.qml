import QtQuick
import QtQuick.Layouts
import Brinquell

// A note under a settings row: small, secondary, wrapping.
Text {
    textFormat: Text.PlainText
    Layout.fillWidth: true
    font: Theme.caption
    color: Theme.secondaryText
    wrapMode: Text.WordWrap
}
