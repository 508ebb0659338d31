import QtQuick
import QtQuick.Controls
import Brinquell

// The sheets over the whole window, each shown while its AppState field holds a value and
// built from that value: the handover sheet, the result viewer and the image viewer. Closing
// a sheet writes none back. A sheet without its screen plugged in stays closed.
Item {
    id: host
    property Component handover: null
    property Component result: null
    property Component imageViewer: null

    anchors.fill: parent

    component Sheet: Popup {
        id: sheet
        property Component body: null
        property var value
        signal dismissed()

        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 80 : 800, 900)
        height: Math.min(parent ? parent.height - 80 : 600, 760)
        modal: true
        visible: body !== null && value !== undefined && value !== null
        closePolicy: Popup.CloseOnEscape
        onClosed: sheet.dismissed()
        background: Rectangle {
            color: Theme.background
            border.color: Theme.border
            radius: 10
        }
        contentItem: Loader {
            // A new value (another id) builds a fresh sheet.
            active: sheet.visible
            sourceComponent: sheet.body
            property var sheetValue: sheet.value
        }
    }

    Sheet {
        body: host.handover
        value: AppState.handoverRequest
        onDismissed: AppState.handoverRequest = null
    }
    Sheet {
        body: host.result
        value: AppState.viewingResult
        onDismissed: AppState.viewingResult = null
    }
    Sheet {
        body: host.imageViewer
        value: AppState.imageViewer
        onDismissed: AppState.imageViewer = null
    }
}
