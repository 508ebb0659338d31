import QtQuick
import Brinquell

// One part of a prompt's text (PromptText), as high as its text; far from the visible part of
// the list its text leaves the scene and keeps its size.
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
        item: part
        viewport: part.viewport
        content: body
    }
    ReadingText {
        id: body
        objectName: "promptText"
        width: part.width
        lineSpacing: part.lineSpacing
        pixelSize: Theme.prompt.pointSize / Theme.pointsPerPixel
        linkHandler: part.inlineStyle
    }
}
