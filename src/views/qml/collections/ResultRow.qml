import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brinquell

// One earlier result: its kind and when it was written. A click (or Return) opens it in the
// viewer; its context menu deletes it.
AbstractButton {
    id: row

    required property string resultId
    required property string kind
    required property string label
    required property date createdAt

    width: ListView.view ? ListView.view.width : 0
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    leftPadding: Theme.spacingM + Theme.spacingXS
    rightPadding: Theme.spacingM
    topPadding: 6
    bottomPadding: 6
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Accessible.name: row.label
    Keys.onReturnPressed: row.clicked()
    Keys.onEnterPressed: row.clicked()
    Keys.onMenuPressed: menu.popup(row, Theme.spacingM, row.height / 2)
    onClicked: CollectionPanelModel.openResult(row.resultId)

    contentItem: RowLayout {
        spacing: Theme.spacingS
        Icon {
            name: row.kind === "document" ? "doc.text" : "text.bubble"
            color: Theme.accent
            size: Theme.iconM
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Text {
                Layout.fillWidth: true
                text: row.label
                textFormat: Text.PlainText
                font: Theme.body
                color: Theme.primaryText
                elide: Text.ElideRight
            }
            Text {
                Layout.fillWidth: true
                text: Theme.shortDisplay(row.createdAt)
                textFormat: Text.PlainText
                font: Theme.footnote
                color: Theme.secondaryText
            }
        }
    }
    background: Rectangle {
        anchors.fill: parent
        anchors.leftMargin: Theme.spacingS
        anchors.rightMargin: Theme.spacingS
        radius: Theme.radiusS
        color: row.down ? Theme.pressedFill : (row.hovered ? Theme.hoverFill : "transparent")
        FocusRing {
            shown: row.visualFocus
            radius: Theme.radiusS + Theme.focusWidth
        }
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: menu.popup(row, Theme.spacingM, row.height / 2)
    }

    AppMenu {
        id: menu
        Action {
            text: qsTr("Löschen")
            onTriggered: CollectionPanelModel.deleteResult(row.resultId)
        }
    }
}
