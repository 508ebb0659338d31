import QtQuick
import QtQuick.Controls
import Brinquell

// The sidebar's list of conversations in its sections, the selection, the row menu and the
// centred busy or empty text. The model follows the library in place (moves, inserts,
// removes), so a growing live session moves its row without throwing the list to the top.
Item {
    id: list

    ListView {
        id: view
        objectName: "conversationList"
        anchors.fill: parent
        topMargin: 4
        bottomMargin: 6
        clip: true
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        model: SidebarModel
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        // The row menu opens for the row under the pointer.
        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: (point) => {
                const row = view.indexAt(point.position.x + view.contentX, point.position.y + view.contentY)
                if (row >= 0) rowMenu.openFor(SidebarModel.idAt(row), SidebarModel.titleAt(row))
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

        delegate: Item {
            id: entry
            required property var model
            required property string title
            required property string source
            required property string projectLine
            required property bool isAutomated
            required property bool isArchived
            required property bool inCollection
            required property bool hasHit
            required property string snippet
            required property string hitLine
            required property bool isSelected

            width: ListView.view.width
            height: content.implicitHeight + 8

            Rectangle {
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                anchors.topMargin: 1
                anchors.bottomMargin: 1
                radius: 6
                color: entry.isSelected ? Theme.selection
                     : (rowHover.hovered ? Qt.rgba(Theme.selection.r, Theme.selection.g, Theme.selection.b, 0.45)
                                         : "transparent")
            }

            ConversationRow {
                id: content
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                title: entry.title
                source: entry.source
                projectLine: entry.projectLine
                isAutomated: entry.isAutomated
                isArchived: entry.isArchived
                inCollection: entry.inCollection
                hasHit: entry.hasHit
                snippet: entry.snippet
                hitLine: entry.hitLine
            }

            HoverHandler { id: rowHover }
            TapHandler {
                acceptedButtons: Qt.LeftButton
                onTapped: SidebarModel.select(entry.model.id)
            }
        }
    }

    // Built when it opens, so its first entry asks the collection at that moment.
    AppMenu {
        id: rowMenu
        objectName: "rowMenu"
        property string conversationId
        property string conversationTitle
        property bool whole: false

        function openFor(id, title) {
            conversationId = id
            conversationTitle = title
            whole = SidebarModel.isWholeInCollection(id)
            popup()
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
        width: parent.width - 32
        visible: SidebarModel.overlayVisible
        spacing: 8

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
            color: Theme.secondaryText
            font: Theme.system(13)
        }
    }
}
