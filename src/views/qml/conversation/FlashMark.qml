import QtQuick
import Brinquell

// The mark behind a row that was jumped to: shown at once, faded out over half a second.
Rectangle {
    id: mark
    objectName: "flashMark"

    radius: Theme.radiusFrame
    color: Theme.accent
    opacity: 0.12

    function show() {
        fade.stop()
        mark.visible = true
        mark.opacity = 0.12
    }
    function fadeOut() {
        if (mark.visible) fade.restart()
    }

    NumberAnimation {
        id: fade
        target: mark
        property: "opacity"
        to: 0
        duration: Theme.durationFade
        easing.type: Easing.OutQuad
        onFinished: mark.visible = false
    }
}
