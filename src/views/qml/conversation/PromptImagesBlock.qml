import QtQuick
import Brinquell

// The strip of a prompt's images in its bubble, 120 high, at most 8 thumbnails.
BubbleFrame {
    id: block
    required property var images

    bodyHeight: strip.height

    ImageStrip {
        id: strip
        objectName: "promptImages"
        x: block.bodyX
        y: block.bodyY
        width: block.bodyWidth
        names: block.images
        thumbHeight: 120
    }
}
