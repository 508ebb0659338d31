import QtQuick
import QtQuick.Controls
import Brinquell

// The sheets over the whole window, each shown while its AppState field holds a value and
// built from that value, which the sheet's root gets as its property `value`: the handover sheet, the result viewer and the image viewer. Closing
// a sheet writes none back. The what's-new sheet is up while the window says it is due; its
// closing is recorded so that it is not shown again. A sheet without its screen plugged in
// stays closed. Each sheet takes the size its body's root asks for (implicitWidth and
// implicitHeight), bounded by the window less 80 on each axis; a root that asks for none gets up
// to 900 × 760. In a window lower than that (a small screen) the body gives way down to its
// least height (AppState.sheetLeastHeight) and the sheet scrolls it below that.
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
        // A value with another id (or another value without one) is shown by a fresh sheet.
        readonly property string key: AppState.sheetKey(sheet.value)
        // Set and cleared at once to build the shown sheet anew.
        property bool reloading: false
        // False while what the body reads besides its value (its controller) is missing: the
        // body is unloaded then, so that it never sees its controller go away.
        property bool ready: true
        signal dismissed()

        parent: Overlay.overlay
        anchors.centerIn: parent
        padding: 0
        // The loader takes the implicit size of the body's root.
        width: Math.max(0, Math.min(parent ? parent.width - 80 : 800, loader.implicitWidth > 0 ? loader.implicitWidth : 900))
        height: Math.max(0, Math.min(parent ? parent.height - 80 : 600, loader.implicitHeight > 0 ? loader.implicitHeight : 760))
        modal: true
        focus: true  // Escape closes the sheet
        visible: body !== null && value !== undefined && value !== null
        closePolicy: Popup.CloseOnEscape
        // Only a sheet that closed by itself (Escape) reports it; one whose value went away was
        // closed by whoever cleared it, and clearing it again would re-enter the value's binding.
        onClosed: if (sheet.value !== undefined && sheet.value !== null) sheet.dismissed()
        onKeyChanged: {
            if (loader.item === null) return
            sheet.reloading = true
            sheet.reloading = false
        }
        background: Rectangle {
            color: Theme.background
            border.color: Theme.border
            radius: Theme.radiusL
        }
        ScrollingPage {
            id: page
            anchors.fill: parent
            readonly property real bodyLeast: AppState.sheetLeastHeight(loader.item)
            leastHeight: bodyLeast >= 0 ? bodyLeast : loader.implicitHeight
        }
        // The sheet's root reads what it shows from its own `value` property, kept up to date.
        Loader {
            id: loader
            parent: page.contentItem
            width: page.contentWidth
            height: page.contentHeight
            focus: true
            active: sheet.visible && !sheet.reloading && sheet.ready
            sourceComponent: sheet.body

            Binding {
                target: AppState.takesSheetValue(loader.item) ? loader.item : null
                property: "value"
                value: sheet.value
                restoreMode: Binding.RestoreNone
            }
        }
    }

    Sheet {
        body: host.handover
        value: AppState.handoverRequest
        ready: CollectionSheets.handoverSheet !== null
        // Cleared already when the sheet closed itself ("Schließen"); clearing again would
        // notify the value that is being taken.
        onDismissed: if (AppState.handoverRequest !== undefined) AppState.handoverRequest = null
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
        value: AppState.showWhatsNew ? true : null
        onDismissed: AppState.whatsNewClosed()
    }
}
