import QtQuick
import Brinquell

// The name of a lone tag line as shown: the code font, semibold, spaced, in the accent colour.
Text {
    objectName: "tagLine"
    textFormat: Text.PlainText
    color: Theme.accent
    font.family: Theme.code.family
    font.pointSize: Theme.footnote.pointSize
    font.weight: Font.DemiBold
    font.letterSpacing: 1
}
