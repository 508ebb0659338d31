import QtQuick
import QtQuick.Layouts
import Brinquell

// An earlier result in a sheet: its kind, when and by which model it was written, the text
// rendered or as editable source, and the actions. Edits stay in the viewer's copy; the stored
// result never changes.
Item {
    id: viewer
    readonly property ResultViewerModel model: CollectionSheets.resultViewer
    // The controller goes away with the viewed result, a moment before this view does.
    readonly property bool live: viewer.model !== null
    readonly property string shownText: viewer.live ? viewer.model.text : ""
    property bool showSource: false

    objectName: "resultViewer"
    implicitWidth: 860
    implicitHeight: 600
    // Its text (or picture) gives way down to this in a low window; the sheet scrolls below it.
    readonly property real leastHeight: 360

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ResultSheetTitle {
            Layout.fillWidth: true
            Layout.margins: Theme.spacingL
            document: viewer.live && viewer.model.document
            kindName: viewer.live ? viewer.model.title : ""
            detail: viewer.live ? viewer.model.detail : ""
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.border
        }

        ResultBody {
            objectName: "viewerBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: viewer.shownText
            characterCount: viewer.live ? viewer.model.characterCount : 0
            editable: true
            showSource: viewer.showSource
            placeholder: ""
            onEdited: (text) => { if (viewer.live) viewer.model.text = text }
            onSourceChosen: (source) => { viewer.showSource = source }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.border
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 14
            spacing: Theme.spacingS

            Item { Layout.fillWidth: true }
            ResultActions {
                text: viewer.shownText
                document: viewer.live && viewer.model.document
            }
            TextButton {
                objectName: "viewerClose"
                text: qsTr("Schließen")
                onClicked: CollectionSheets.closeResultViewer()
            }
        }
    }
}
