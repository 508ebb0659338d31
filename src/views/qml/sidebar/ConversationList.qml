import QtQuick
import QtQuick.Controls
import Brinquell

// The sidebar's list of conversations in its sections, the selection, the row menu and the
// centred busy or empty text. The model follows the library in place (moves, inserts,
// removes), so a growing live session moves its row without throwing the list to the top.
Item {
    id: list

    // From the search field: the list takes the keys; the selected row stays when the list
    // shows it, else the first row is selected.
    function enter() {
        view.forceActiveFocus(Qt.TabFocusReason)
        if (view.count > 0 && SidebarModel.rowOf(SidebarModel.selectedId) < 0) view.selectRow(0)
    }

    ListView {
        id: view
        objectName: "conversationList"
        anchors.fill: parent
        topMargin: Theme.spacingXS
        bottomMargin: 6
        clip: true
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        model: SidebarModel
        activeFocusOnTab: true
        keyNavigationEnabled: false
        // The current row is the one the keys are on (the selection itself is the model's); none
        // until the list takes the keys, so that nothing scrolls before.
        currentIndex: -1
        // The view follows its current row at once, not at the highlight's pace.
        highlightMoveVelocity: -1
        highlightMoveDuration: 0
        // The row whose menu is open, marked while the menu shows.
        property ConversationDelegate menuRow: null
        // The list has the keys and shows no selected row: they go on from the current row, and
        // the first arrow or Return opens it.
        property bool focusOnCurrent: false

        ScrollBar.vertical: ThemedScrollBar {}

        Accessible.role: Accessible.List
        Accessible.name: qsTr("Chats")

        // The keyboard moves the selection and keeps it in view; Return, Enter and Space open
        // the row (the first one while nothing is selected).
        Keys.onPressed: (event) => {
            if (view.count === 0) return
            const current = view.keyRow()
            const last = view.count - 1
            // The first arrow on a row that is only current opens that row.
            const step = view.focusOnCurrent ? 0 : 1
            let next = -1
            switch (event.key) {
            case Qt.Key_Up: next = current < 0 ? last : Math.max(0, current - step); break
            case Qt.Key_Down: next = current < 0 ? 0 : Math.min(last, current + step); break
            case Qt.Key_Home: next = 0; break
            case Qt.Key_End: next = last; break
            case Qt.Key_PageUp: next = Math.max(0, (current < 0 ? 0 : current) - view.rowsPerPage()); break
            case Qt.Key_PageDown: next = Math.min(last, (current < 0 ? 0 : current) + view.rowsPerPage()); break
            case Qt.Key_Return:
            case Qt.Key_Enter:
            case Qt.Key_Space: next = current < 0 ? 0 : current; break
            default: return
            }
            event.accepted = true
            view.selectRow(next)
        }

        // The row the keys are on: the selected one when the list shows it, else the first row
        // in view, made current; it carries the focus ring.
        onActiveFocusChanged: if (view.activeFocus) view.takeKeys()
        Connections {
            target: SidebarModel
            function onSelectedIdChanged() { if (view.activeFocus) view.takeKeys() }
        }
        // A selected row is not made current here: the view follows its current row, and a
        // selected row that moves (its session grew) would pull the list away from the reader.
        function takeKeys() {
            const selected = SidebarModel.rowOf(SidebarModel.selectedId)
            view.focusOnCurrent = selected < 0 && view.count > 0
            if (view.focusOnCurrent)
                view.currentIndex = Math.max(0, view.indexAt(view.width / 2, view.contentY + view.topMargin + Theme.spacingXL))
        }

        // The Menu key and Shift+F10: the menu of the row the keys are on, at that row.
        function openContextMenu() {
            const row = view.keyRow()
            if (row < 0) return
            view.positionViewAtIndex(row, ListView.Contain)
            const item = view.itemAtIndex(row) as ConversationDelegate
            view.markMenuRow(item)
            rowMenu.openFor(SidebarModel.idAt(row), SidebarModel.titleAt(row), item)
        }

        function keyRow(): int {
            return view.focusOnCurrent ? view.currentIndex : SidebarModel.rowOf(SidebarModel.selectedId)
        }

        function markMenuRow(row: ConversationDelegate) {
            if (view.menuRow !== null) view.menuRow.setMenuOpen(false)
            view.menuRow = row
            if (row !== null) row.setMenuOpen(true)
        }

        function rowsPerPage(): int {
            // The mean row height; rows differ little (a snippet adds a line), and a row that is not
            // laid out has no height to ask for.
            const rowHeight = view.count > 0 ? Math.max(24, view.contentHeight / view.count) : 40
            return Math.max(1, Math.floor(view.height / rowHeight) - 1)
        }

        function selectRow(row: int) {
            SidebarModel.select(SidebarModel.idAt(row))
            // The view keeps its current row in view, also while rows it placed by an estimate
            // of their height are made and measured.
            view.currentIndex = row
            // The first row comes with its section title: twice, since the first call makes
            // the rows at the top and the second measures by them.
            if (row === 0) {
                view.positionViewAtBeginning()
                view.positionViewAtBeginning()
            }
        }

        // The row menu opens for the row under the pointer.
        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: (point) => {
                const row = view.indexAt(point.position.x + view.contentX, point.position.y + view.contentY)
                if (row < 0) return
                view.markMenuRow(view.itemAtIndex(row) as ConversationDelegate)
                rowMenu.openFor(SidebarModel.idAt(row), SidebarModel.titleAt(row), null)
            }
        }

        section.property: "section"
        section.criteria: ViewSection.FullString
        section.delegate: SectionHeader {
            required property string section
            width: ListView.view.width
            title: section
        }

        // A hits section without rows ("0 Treffer") still shows its title.
        header: SectionHeader {
            width: ListView.view.width
            title: SidebarModel.emptySectionTitle
            visible: title.length > 0
            height: visible ? implicitHeight : 0
        }

        delegate: ConversationDelegate {}
    }

    // Built when it opens, so its first entry asks the collection at that moment.
    AppMenu {
        id: rowMenu
        objectName: "rowMenu"
        property string conversationId
        property string conversationTitle
        property bool whole: false

        onClosed: view.markMenuRow(null)

        // Below `row` when given (the title stays readable), else at the pointer.
        function openFor(id: string, title: string, row: Item) {
            conversationId = id
            conversationTitle = title
            whole = SidebarModel.isWholeInCollection(id)
            if (row !== null) popup(row, Theme.spacingL, row.height)
            else popup()
        }

        AppMenuItem {
            objectName: "rowMenuCollect"
            text: rowMenu.whole ? qsTr("Aus Sammlung entfernen") : qsTr("Zur Sammlung hinzufügen")
            onTriggered: {
                SidebarModel.toggleCollection(rowMenu.conversationId)
                AppState.showCollection = true
            }
        }
        AppMenuItem {
            objectName: "rowMenuCopyTitle"
            text: qsTr("Titel kopieren")
            onTriggered: SidebarModel.copyTitle(rowMenu.conversationTitle)
        }
    }

    // Over an empty list: busy while loading or searching, else why it is empty.
    Column {
        objectName: "listOverlay"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.spacingL
        visible: SidebarModel.overlayVisible
        spacing: Theme.spacingS

        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: SidebarModel.overlayBusy
            running: visible
            width: 20
            height: 20
            padding: 0
        }
        Text {
            objectName: "listOverlayText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: SidebarModel.overlayText
            textFormat: Text.PlainText
            color: Theme.secondaryText
            font: Theme.body
        }
    }
}
