import QtQuick
import Brinquell

// The avatar of a prompt: the user's initial on a filled circle, or for a prompt that no person
// typed the automation symbol, 26 across.
Item {
    id: avatar
    objectName: "avatar"
    property bool automated: false
    width: Theme.avatarSize
    height: Theme.avatarSize
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: avatar.automated ? Theme.secondaryText : Theme.primaryText
        opacity: avatar.automated ? 1 : 0.85
    }
    Text {
        objectName: "avatarInitial"
        anchors.centerIn: parent
        visible: !avatar.automated
        text: TranscriptParts.avatarInitial
        textFormat: Text.PlainText
        color: Theme.background
        font.family: Theme.callout.family
        font.pointSize: Theme.callout.pointSize
        font.weight: Font.DemiBold
    }
    Icon {
        anchors.centerIn: parent
        visible: avatar.automated
        name: "gearshape.2"
        color: Theme.background
        size: Theme.iconM
    }
}
