import QtQuick
import QtQuick.Controls
import Brinquell

// The sheets over the whole window, each shown while its AppState field holds a value and
// built from that value: the handover sheet, the result viewer and the image viewer. Closing
// a sheet writes none back. The what's-new sheet is up while the window says it is due; its
// closing is recorded so that it is not shown again. A sheet without its screen plugged in
// stays closed.
Item {
    id: host
    property Component handover: null
    property Component result: null
    property Component imageViewer: null
    property Component whatsNew: null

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
        focus: true  // Escape closes the sheet
        visible: body !== null && value !== undefined && value !== null
        closePolicy: Popup.CloseOnEscape
        onClosed: sheet.dismissed()
        background: Rectangle {
            color: Theme.background
            border.color: Theme.border
            radius: Theme.radiusL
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
    Sheet {
        body: host.whatsNew
        value: WindowCommands.showWhatsNew ? true : null
        onDismissed: WindowCommands.whatsNewClosed()
    }
}
