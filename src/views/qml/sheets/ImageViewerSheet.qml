import QtQuick
import QtQuick.Layouts
import Brinquell

// The image viewer: one stored image at full size (decoded off the main thread), the steps
// through its gallery with the buttons and the Left and Right keys, its pixel size, and copy,
// open and close. The viewer keeps its own position; the record it was opened with stays as it
// was. Only plain stored names are read or handed to the desktop: anything else shows the
// missing-image placeholder.
FocusScope {
    id: viewer
    objectName: "imageViewer"
    // The record the sheet was opened with (AppState.imageViewer).
    property var value

    implicitWidth: 1000
    implicitHeight: 620
    // Its text (or picture) gives way down to this in a low window; the sheet scrolls below it.
    readonly property real leastHeight: 360
    focus: true

    ImageViewerSheetModel {
        id: viewerState
        item: viewer.value
    }

    Keys.onPressed: (event) => {
        if (event.modifiers !== Qt.NoModifier && event.modifiers !== Qt.KeypadModifier) return
        if (event.key === Qt.Key_Left) {
            viewerState.step(-1)
            event.accepted = true
        } else if (event.key === Qt.Key_Right) {
            viewerState.step(1)
            event.accepted = true
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Theme.spacingM
            spacing: Theme.spacingM

            IconButton {
                objectName: "previousImage"
                visible: viewerState.showsNavigation
                enabled: viewerState.canStepBack
                iconName: "chevron.left"
                tint: Theme.primaryText
                toolTipText: qsTr("Vorheriges Bild")
                onClicked: viewerState.step(-1)
            }
            Text {
                objectName: "imageCounter"
                visible: viewerState.showsNavigation
                text: viewerState.counterText
                textFormat: Text.PlainText
                font: Theme.equalDigits(Theme.body)
                color: Theme.secondaryText
            }
            IconButton {
                objectName: "nextImage"
                visible: viewerState.showsNavigation
                enabled: viewerState.canStepForward
                iconName: "chevron.right"
                tint: Theme.primaryText
                toolTipText: qsTr("Nächstes Bild")
                onClicked: viewerState.step(1)
            }

            Item { Layout.fillWidth: true }

            Text {
                objectName: "pixelSize"
                visible: viewerState.loaded
                text: viewerState.pixelSizeText
                textFormat: Text.PlainText
                font: Theme.equalDigits(Theme.caption)
                color: Theme.secondaryText
            }
            PlainButton {
                objectName: "copyImage"
                text: qsTr("Kopieren")
                iconName: "doc.on.doc"
                font: Theme.body
                tint: Theme.primaryText
                onClicked: viewerState.copyImage()
            }
            PlainButton {
                objectName: "openImage"
                text: qsTr("Mit Standardprogramm öffnen")
                iconName: "arrow.up.forward.app"
                font: Theme.body
                tint: Theme.primaryText
                onClicked: viewerState.openInDefaultApplication()
            }
            TextButton {
                objectName: "closeImage"
                text: qsTr("Schließen")
                onClicked: AppState.imageViewer = null
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.border
        }

        // The image area; its lower corners follow the sheet's rounded edge.
        Rectangle {
            id: area
            objectName: "imageArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 1
            Layout.rightMargin: 1
            Layout.bottomMargin: 1
            color: Theme.codeBackground
            radius: Theme.radiusL - 1

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: area.radius
                color: area.color
            }

            Image {
                objectName: "fullImage"
                anchors.fill: parent
                anchors.margins: Theme.spacingM
                visible: viewerState.loaded
                source: viewerState.imageSource
                fillMode: Image.PreserveAspectFit
                smooth: true
                mipmap: true
                cache: false
                Accessible.role: Accessible.Graphic
                Accessible.name: viewerState.name
            }

            // While the image loads, and in place of one that cannot be read.
            Icon {
                objectName: "imagePlaceholder"
                anchors.centerIn: parent
                visible: !viewerState.loaded
                name: viewerState.missing ? "photo.badge.exclamationmark" : "photo"
                color: Theme.secondaryText
                size: Theme.iconL * 3
            }
        }
    }
}
