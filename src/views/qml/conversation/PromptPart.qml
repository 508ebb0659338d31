import QtQuick
import Brinquell

// One part of a prompt's text (PromptText), as high as its text; far from the visible part of
// the list it draws nothing.
Item {
    id: part
    property alias text: body.text
    property real lineSpacing: 0
    // A part of the former text, on its way out, takes no room.
    property bool leaving: false
    property MarkdownText inlineStyle: null
    property Flickable viewport: null

    implicitHeight: body.height
    visible: !leaving

    ViewportProximity {
        id: nearness
        item: part
        viewport: part.viewport
    }
    ReadingText {
        id: body
        objectName: "promptText"
        width: part.width
        visible: nearness.near
        lineSpacing: part.lineSpacing
        pixelSize: Theme.prompt.pointSize / Theme.pointsPerPixel
        linkHandler: part.inlineStyle
    }
}
