import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brinquell

// The detail area while no conversation is shown: the greeting by the hour and first name,
// what the library holds, the loading progress, and three cards on where the chats come from
// and what collecting is for.
ScrollView {
    id: view
    objectName: "welcomeView"

    contentWidth: availableWidth
    clip: true
    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
    ScrollBar.vertical: ThemedScrollBar {
        objectName: "welcomeScrollBar"
        parent: view
        x: view.width - width - 2
        y: view.topPadding
        height: view.availableHeight
    }

    ColumnLayout {
        id: stack
        x: 32
        width: view.availableWidth - 64
        spacing: 26

        // 60 from the window's top: the toolbar above the detail area takes the rest.
        Item { Layout.preferredHeight: 60 - Theme.toolbarHeight }

        RowLayout {
            objectName: "welcomeGreetingRow"
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: false
            Layout.maximumWidth: stack.width
            spacing: 14

            BrinquellMark {
                Layout.preferredWidth: 44
                Layout.preferredHeight: 44
            }
            Text {
                objectName: "welcomeGreeting"
                Layout.maximumWidth: stack.width - 58
                // Worked out each time the screen is built, not on a timer.
                text: WelcomeModel.greeting()
                textFormat: Text.PlainText
                color: Theme.primaryText
                font: Theme.brandTitle
                // A long first name in a narrow detail wraps rather than losing the greeting.
                wrapMode: Text.Wrap
            }
        }

        // Four figures in a row; two rows of two when the detail is narrow (the minimum
        // window with the collection pane open).
        GridLayout {
            objectName: "welcomeStats"
            Layout.alignment: Qt.AlignHCenter
            columns: stack.width < 440 ? 2 : 4
            columnSpacing: Theme.spacingXL
            rowSpacing: Theme.spacingM

            WelcomeStat {
                objectName: "welcomeStatClaudeCode"
                Layout.alignment: Qt.AlignCenter
                value: WelcomeModel.claudeCodeCount
                caption: qsTr("Claude-Code-Sitzungen")
            }
            WelcomeStat {
                objectName: "welcomeStatClaudeAI"
                Layout.alignment: Qt.AlignCenter
                value: WelcomeModel.claudeAICount
                caption: qsTr("claude.ai-Chats")
            }
            WelcomeStat {
                objectName: "welcomeStatFavorites"
                Layout.alignment: Qt.AlignCenter
                value: WelcomeModel.favoritesCount
                caption: qsTr("Favoriten")
            }
            WelcomeStat {
                objectName: "welcomeStatArchived"
                Layout.alignment: Qt.AlignCenter
                visible: WelcomeModel.archivedCount > 0
                value: WelcomeModel.archivedCount
                caption: qsTr("archiviert")
            }
        }

        RowLayout {
            objectName: "welcomeLoadingRow"
            Layout.alignment: Qt.AlignHCenter
            visible: LibraryStore.isLoading
            spacing: Theme.spacingS

            BusyIndicator {
                objectName: "welcomeBusyIndicator"
                Layout.preferredWidth: Theme.iconL
                Layout.preferredHeight: Theme.iconL
                padding: 0
                running: parent.visible
            }
            Text {
                objectName: "welcomeLoadingStatus"
                text: LibraryStore.loadingStatus
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font: Theme.body
            }
        }

        ColumnLayout {
            objectName: "welcomeCards"
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: false
            Layout.preferredWidth: Math.min(620, stack.width)
            spacing: 14

            InfoCard {
                Layout.fillWidth: true
                symbol: "chevron.left.forwardslash.chevron.right"
                title: qsTr("Claude Code & Code-Tab der Desktop-App")
                text: qsTr("Werden automatisch aus ~/.claude/projects gelesen – vollständig, auch wenn die Claude-App bei großen Sitzungen frühere Nachrichten ausblendet. Sitzungen, die Claude Code nach einiger Zeit löscht, bleiben hier archiviert erhalten.")
            }
            InfoCard {
                Layout.fillWidth: true
                symbol: "bubble.left.and.bubble.right"
                title: qsTr("Chats aus claude.ai und der Desktop-App")
                text: qsTr("Diese liegen nur in der Cloud. Fordere unter claude.ai → Einstellungen → Datenschutz → „Daten exportieren“ einen Export an und importiere die ZIP-Datei aus der E-Mail hier (oder ziehe sie ins Fenster).")

                TextButton {
                    objectName: "welcomeImportButton"
                    text: qsTr("Export importieren …")
                    onClicked: WindowCommands.importExport()
                }
            }
            InfoCard {
                Layout.fillWidth: true
                symbol: "tray.full"
                title: qsTr("Sammeln & übergeben")
                text: qsTr("Sammle ganze Chats oder einzelne Nachrichten (%1 bzw. Symbol beim Überfahren einer Nachricht). Claude erstellt daraus ein Übergabedokument oder einen optimierten Start-Prompt für einen neuen Chat.")
                          .arg(WindowCommands.shortcutText("Ctrl+D"))

                TextButton {
                    objectName: "welcomeCollectionButton"
                    text: qsTr("Sammlung öffnen")
                    onClicked: AppState.showCollection = true
                }
            }
        }

        Item { Layout.preferredHeight: 40 }
    }
}
