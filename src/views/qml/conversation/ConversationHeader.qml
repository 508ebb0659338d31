import QtQuick
import QtQuick.Layouts
import Brinquell

// The bar above a transcript: the title and the meta line (which give way first when the bar
// is narrow), the match navigator while the query has terms, and the buttons that hide or show
// the tool rows, put a deleted session back, save the chat as Markdown and collect it whole.
Rectangle {
    id: header
    property string title
    property string metaLine
    // The query has terms: the navigator shows, with "k von n" or "Keine Treffer".
    property bool showsNavigator: false
    property string matchText
    property bool hasMatches: false
    property bool canPutBack: false
    property bool puttingBack: false
    property bool loaded: false
    // The active collection holds the chat whole.
    property bool collected: false
    // The navigator's arrows: -1 for the previous match, +1 for the next.
    signal stepRequested(int delta)
    signal putBackRequested()
    signal markdownRequested()
    signal collectRequested()

    implicitHeight: bar.implicitHeight + 20
    color: Theme.background

    // The buttons keep their titles for as long as the title can still give way: only when the
    // title is down to its first letters and the ellipsis do they show their symbols alone
    // (their texts stay as tooltips and accessible names).
    readonly property real titleRoom: shortestTitle.width
    TextMetrics {
        id: shortestTitle
        font: Theme.title
        text: "Ab…"
    }
    readonly property real labelledButtons: toolToggle.labelledWidth + markdownButton.labelledWidth
                                            + collectButton.labelledWidth
                                            + (putBackButton.visible ? putBackButton.labelledWidth + bar.spacing : 0)
                                            + (navigatorBox.visible ? navigatorBox.implicitWidth + bar.spacing : 0)
                                            + 3 * bar.spacing
    readonly property bool compact: bar.width - header.labelledButtons < header.titleRoom

    RowLayout {
        id: bar
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: Theme.spacingM

        Column {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.alignment: Qt.AlignVCenter
            spacing: 2

            Text {
                objectName: "conversationTitle"
                width: parent.width
                text: header.title
                textFormat: Text.PlainText
                font: Theme.title
                color: Theme.primaryText
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            Text {
                objectName: "metaLine"
                width: parent.width
                text: header.metaLine
                textFormat: Text.PlainText
                font: Theme.subheadline
                color: Theme.secondaryText
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }

        Rectangle {
            id: navigatorBox
            objectName: "matchNavigator"
            visible: header.showsNavigator
            Layout.alignment: Qt.AlignVCenter
            Layout.minimumWidth: implicitWidth
            implicitWidth: navigator.implicitWidth + 16
            implicitHeight: navigator.implicitHeight + 8
            radius: height / 2
            color: Theme.card

            Row {
                id: navigator
                x: 8
                y: 4
                spacing: Theme.spacingXS

                Text {
                    objectName: "matchText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: header.matchText
                    textFormat: Text.PlainText
                    font: Theme.subheadline
                    color: Theme.secondaryText
                }
                IconButton {
                    objectName: "previousMatch"
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "chevron.up"
                    iconSize: Theme.iconS
                    tint: Theme.secondaryText
                    enabled: header.hasMatches
                    Accessible.name: qsTr("Vorheriger Treffer")
                    onClicked: header.stepRequested(-1)
                }
                IconButton {
                    objectName: "nextMatch"
                    anchors.verticalCenter: parent.verticalCenter
                    iconName: "chevron.down"
                    iconSize: Theme.iconS
                    tint: Theme.secondaryText
                    enabled: header.hasMatches
                    Accessible.name: qsTr("Nächster Treffer")
                    onClicked: header.stepRequested(1)
                }
            }
        }

        PlainButton {
            id: toolToggle
            objectName: "toolToggle"
            iconOnly: header.compact
            Layout.minimumWidth: implicitWidth
            Layout.alignment: Qt.AlignVCenter
            text: Settings.showActivity ? qsTr("Werkzeuge ausblenden") : qsTr("Werkzeuge einblenden")
            iconName: Settings.showActivity ? "wrench.and.screwdriver.fill" : "wrench.and.screwdriver"
            font: Theme.body
            tint: Theme.primaryText
            onClicked: Settings.showActivity = !Settings.showActivity
            HoverToolTip {
                text: Settings.showActivity
                      ? qsTr("Blendet die Zeilen mit Werkzeugaufrufen aus (z. B. „5 Befehle ausgeführt“ samt Screenshots), damit nur das Gespräch bleibt.")
                      : qsTr("Zeigt wieder die Zeilen mit Werkzeugaufrufen an (z. B. „5 Befehle ausgeführt“ samt Screenshots).")
            }
        }

        PlainButton {
            id: putBackButton
            objectName: "putBackButton"
            iconOnly: header.compact
            Layout.minimumWidth: implicitWidth
            visible: header.canPutBack
            busy: header.puttingBack
            Layout.alignment: Qt.AlignVCenter
            text: qsTr("Zurücklegen")
            iconName: "arrow.uturn.backward"
            font: Theme.body
            tint: Theme.primaryText
            onClicked: header.putBackRequested()
            HoverToolTip {
                text: qsTr("Gelöschte Session an Claude Code zurückgeben, damit „claude --resume“ wieder geht")
            }
        }

        PlainButton {
            id: markdownButton
            objectName: "markdownButton"
            iconOnly: header.compact
            Layout.minimumWidth: implicitWidth
            Layout.alignment: Qt.AlignVCenter
            enabled: header.loaded
            text: qsTr("Markdown")
            iconName: "square.and.arrow.down"
            font: Theme.body
            tint: Theme.primaryText
            onClicked: header.markdownRequested()
            HoverToolTip {
                text: qsTr("Chat als Markdown-Datei sichern")
            }
        }

        PlainButton {
            id: collectButton
            objectName: "collectButton"
            iconOnly: header.compact
            Layout.minimumWidth: implicitWidth
            Layout.alignment: Qt.AlignVCenter
            text: header.collected ? qsTr("Gesammelt") : qsTr("Sammeln")
            iconName: header.collected ? "tray.full.fill" : "tray.and.arrow.down"
            font: Theme.body
            tint: Theme.primaryText
            onClicked: header.collectRequested()
            HoverToolTip {
                text: qsTr("Ganzen Chat zur Sammlung hinzufügen (%1)").arg(WindowCommands.shortcutText("Ctrl+D"))
            }
        }
    }
}
