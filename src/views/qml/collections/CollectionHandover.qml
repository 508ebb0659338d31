import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brinquell

// Below the items: the goal of the next chat (stored while typing), the size line with the
// condensing note, the two handover buttons and the earlier results.
ColumnLayout {
    id: section
    spacing: Theme.spacingXS

    SectionTitle {
        Layout.topMargin: Theme.spacingL
        text: qsTr("Ziel des neuen Chats")
    }

    FieldFrame {
        Layout.fillWidth: true
        Layout.leftMargin: Theme.spacingL
        Layout.rightMargin: Theme.spacingL
        implicitHeight: Math.max(70, goalEditor.implicitHeight)
        focused: goalEditor.activeFocus

        TextArea {
            id: goalEditor
            objectName: "goalEditor"
            anchors.fill: parent
            padding: 6
            wrapMode: TextEdit.Wrap
            font: Theme.body
            color: Theme.primaryText
            selectionColor: Theme.selection
            selectedTextColor: Theme.primaryText
            background: null
            Accessible.name: qsTr("Ziel des neuen Chats")
            // Tab leaves the editor instead of typing a tab.
            Keys.onTabPressed: (event) => {
                goalEditor.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                event.accepted = true
            }
            Keys.onBacktabPressed: (event) => {
                goalEditor.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                event.accepted = true
            }
            Component.onCompleted: goalEditor.text = CollectionPanelModel.goal
            onTextChanged: if (goalEditor.text !== CollectionPanelModel.goal) CollectionPanelModel.goal = goalEditor.text

            Connections {
                target: CollectionPanelModel
                function onGoalChanged() {
                    if (goalEditor.text !== CollectionPanelModel.goal) goalEditor.text = CollectionPanelModel.goal
                }
            }
        }
        Text {
            objectName: "goalPlaceholder"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 8
            visible: goalEditor.text.length === 0
            text: qsTr("z. B. „Die macOS-VM für Tests fertig einrichten und Snapshots automatisieren“")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Theme.callout
            color: Theme.placeholderText
        }
    }

    Text {
        Layout.fillWidth: true
        Layout.leftMargin: Theme.spacingL
        Layout.rightMargin: Theme.spacingL
        text: qsTr("Claude wählt danach aus, was für die Weiterarbeit wirklich gebraucht wird.")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 3
        font: Theme.subheadline
        color: Theme.secondaryText
    }

    Text {
        objectName: "sizeLine"
        Layout.fillWidth: true
        Layout.topMargin: Theme.spacingM
        Layout.leftMargin: Theme.spacingL
        Layout.rightMargin: Theme.spacingL
        text: CollectionPanelModel.sizeLabel
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Theme.subheadline
        color: Theme.secondaryText
    }

    ProminentButton {
        objectName: "documentButton"
        Layout.fillWidth: true
        Layout.topMargin: Theme.spacingXS
        Layout.leftMargin: Theme.spacingL
        Layout.rightMargin: Theme.spacingL
        text: qsTr("Übergabedokument erstellen")
        iconName: "doc.text"
        tint: Theme.accentDark
        enabled: CollectionPanelModel.canHandOver
        onClicked: CollectionPanelModel.requestHandover(true)
    }
    ProminentButton {
        objectName: "promptButton"
        Layout.fillWidth: true
        Layout.topMargin: 2
        Layout.leftMargin: Theme.spacingL
        Layout.rightMargin: Theme.spacingL
        text: qsTr("Prompt für neuen Chat erstellen")
        iconName: "text.bubble"
        tint: Theme.prominent
        enabled: CollectionPanelModel.canHandOver
        onClicked: CollectionPanelModel.requestHandover(false)
    }

    SectionTitle {
        visible: results.count > 0
        Layout.topMargin: Theme.spacingL
        text: qsTr("Bisherige Ergebnisse")
    }
    ListView {
        id: results
        objectName: "earlierResults"
        visible: count > 0
        Layout.fillWidth: true
        implicitHeight: contentHeight
        interactive: false
        reuseItems: true
        model: GeneratedResultsModel
        delegate: ResultRow {}
    }
}
