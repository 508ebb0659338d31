import QtQuick
import QtQuick.Layouts
import Brinquell

// The handover sheet: Claude writes a handover document or a start prompt from the collection
// of the request. The header tells the progress (condensing, writing, done, failed), the body
// shows the text as it streams in and, once finished, the user's editable copy. Every way of
// closing ends the writer (the controller cancels it when the request is cleared).
Item {
    id: sheet
    // Never null while the view is up: the sheet host unloads the view when its controller
    // goes away.
    readonly property HandoverSheetModel model: CollectionSheets.handoverSheet
    readonly property int phase: sheet.model.phase
    readonly property bool running: sheet.model.running
    readonly property bool condensing: sheet.running && sheet.phase === HandoverGenerator.Condensing
    readonly property string shownText: sheet.model.text
    readonly property string errorMessage: sheet.model.errorMessage
    property bool showSource: false

    objectName: "handoverSheet"
    implicitWidth: 860
    implicitHeight: 600
    // Its text (or picture) gives way down to this in a low window; the sheet scrolls below it.
    readonly property real leastHeight: 360

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: Theme.spacingL
            spacing: 10

            ResultSheetTitle {
                Layout.fillWidth: true
                document: sheet.model.document
                kindName: sheet.model.title
                detail: sheet.model.collectionLine
            }

            RowLayout {
                objectName: "handoverStatus"
                spacing: 6
                visible: sheet.phase !== HandoverGenerator.Idle || sheet.running

                // Condensing: parts done out of all parts.
                Rectangle {
                    id: track
                    objectName: "condenseProgress"
                    visible: sheet.condensing
                    implicitWidth: 90
                    implicitHeight: 6
                    radius: height / 2
                    color: Theme.codeBackground
                    border.width: 1
                    border.color: Theme.border
                    Rectangle {
                        width: track.width * sheet.model.progress
                        height: track.height
                        radius: track.radius
                        color: Theme.accent
                    }
                }
                // Writing: an accent ring with a dot going round it.
                Rectangle {
                    objectName: "writingIndicator"
                    visible: sheet.running && !sheet.condensing
                    implicitWidth: Theme.iconM
                    implicitHeight: Theme.iconM
                    radius: width / 2
                    color: "transparent"
                    border.width: 2
                    border.color: Theme.accent
                    opacity: 0.9
                    Rectangle {
                        width: parent.width / 3
                        height: width
                        radius: width / 2
                        color: Theme.accent
                    }
                    RotationAnimator on rotation {
                        running: sheet.running && !sheet.condensing
                        from: 0
                        to: 360
                        duration: 1000
                        loops: Animation.Infinite
                    }
                }
                Icon {
                    visible: !sheet.running && (sheet.phase === HandoverGenerator.Finished
                                                || sheet.phase === HandoverGenerator.Failed)
                    name: sheet.phase === HandoverGenerator.Finished ? "checkmark.circle.fill"
                                                                     : "exclamationmark.triangle.fill"
                    color: sheet.phase === HandoverGenerator.Finished ? Theme.live : Theme.warning
                    size: Theme.iconS
                }
                Text {
                    objectName: "handoverStatusText"
                    text: sheet.model.status
                    textFormat: Text.PlainText
                    font: Theme.caption
                    color: sheet.running ? Theme.secondaryText
                         : (sheet.phase === HandoverGenerator.Finished ? Theme.live : Theme.warning)
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.border
        }

        // A failure after some text arrived: the message stays above the text, which stays
        // readable and can still be copied or saved.
        RowLayout {
            objectName: "handoverError"
            visible: sheet.errorMessage.length > 0 && sheet.shownText.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingL
            Layout.rightMargin: Theme.spacingL
            Layout.topMargin: Theme.spacingM
            Layout.bottomMargin: Theme.spacingXS
            spacing: Theme.spacingS
            Icon {
                Layout.alignment: Qt.AlignTop
                name: "exclamationmark.triangle.fill"
                color: Theme.failure
                size: Theme.iconM
            }
            Text {
                objectName: "handoverErrorText"
                Layout.fillWidth: true
                text: sheet.errorMessage
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.callout
                color: Theme.primaryText
            }
        }

        ResultBody {
            objectName: "handoverBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: sheet.shownText
            characterCount: sheet.model.characterCount
            editable: sheet.model.editable
            showSource: sheet.showSource
            placeholder: sheet.model.placeholder
            onEdited: (text) => { sheet.model.text = text }
            onSourceChosen: (source) => { sheet.showSource = source }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.border
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 14
            spacing: 10

            TextButton {
                objectName: "handoverRestart"
                text: sheet.running ? qsTr("Abbrechen") : qsTr("Neu erzeugen")
                onClicked: {
                    if (sheet.running) sheet.model.cancel()
                    else sheet.model.start()
                }
            }
            Item { Layout.fillWidth: true }
            ResultActions {
                text: sheet.shownText
                document: sheet.model.document
                disabled: sheet.model.actionsDisabled
            }
            TextButton {
                objectName: "handoverClose"
                text: qsTr("Schließen")
                onClicked: sheet.model.close()
            }
        }
    }
}
