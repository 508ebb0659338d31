import QtQuick
import QtQuick.Controls
import Brinquell

// The thumbnail of a stored image, a button that opens the image viewer on `gallery` (or on
// the image alone when the gallery is empty). Properties: `name` (the stored file name), the
// item's `height`, `maxWidth`, `gallery`. The thumbnail is decoded off the main thread by the
// "thumbnail" provider at 2.5 times the height; until it is there a placeholder shows, and a
// name that is no stored image name, or a file that cannot be read, keeps the missing-image
// placeholder.
AbstractButton {
    id: thumb
    property string name
    property real maxWidth: 520
    property var gallery: []
    // Names from session files are not trusted: only the image store's own names are asked for.
    readonly property bool stored: TranscriptParts.isStoredName(thumb.name)
    readonly property bool loaded: thumb.stored && picture.status === Image.Ready
    readonly property bool missing: !thumb.stored || picture.status === Image.Error
    readonly property real radius: TranscriptParts.thumbnailRadius(thumb.height)

    width: loaded && picture.implicitHeight > 0
           ? Math.min(thumb.maxWidth, thumb.height * picture.implicitWidth / picture.implicitHeight)
           : Math.min(thumb.maxWidth, 1.5 * thumb.height)
    padding: 0
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.name: qsTr("Bild vergrößern")
    Keys.onReturnPressed: thumb.clicked()
    Keys.onEnterPressed: thumb.clicked()
    onClicked: AppState.openImage(thumb.name, thumb.gallery)

    contentItem: Item {}
    background: Item {}

    Rectangle {
        objectName: "imagePlaceholder"
        anchors.fill: parent
        visible: !thumb.loaded
        radius: thumb.radius
        color: Theme.codeBackground
        Icon {
            objectName: thumb.missing ? "missingImage" : "loadingImage"
            anchors.centerIn: parent
            name: thumb.missing ? "photo.badge.exclamationmark" : "photo"
            color: Theme.secondaryText
            size: Math.min(Theme.iconL, thumb.height / 2)
        }
    }
    Image {
        id: picture
        anchors.fill: parent
        visible: thumb.loaded
        asynchronous: true
        cache: false
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: Image.AlignLeft
        source: thumb.stored ? "image://thumbnail/" + encodeURIComponent(thumb.name) : ""
        sourceSize.width: TranscriptParts.thumbnailPixels(thumb.height)
        sourceSize.height: TranscriptParts.thumbnailPixels(thumb.height)
    }
    Rectangle {
        anchors.fill: parent
        radius: thumb.radius
        color: "transparent"
        border.width: 1
        border.color: Theme.border
    }
    FocusRing {
        shown: thumb.visualFocus
        controlRadius: thumb.radius
    }
    HoverToolTip { text: qsTr("Bild vergrößern") }
}
