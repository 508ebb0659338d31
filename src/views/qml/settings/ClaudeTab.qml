import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brinquell

// "Claude": the way to Claude, the `claude` program's path or the API key, the model, and the
// connection test. The key field never receives the stored key: it starts empty and says
// whether a key is stored; whatever is typed replaces the stored key.
Flickable {
    id: tab
    objectName: "claudeTab"


    contentWidth: width
    contentHeight: column.implicitHeight + 2 * Theme.spacingL
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ThemedScrollBar {}

    readonly property var backends: [Settings.Cli, Settings.Api]
    readonly property var models: [Settings.Opus, Settings.Sonnet, Settings.Haiku]

    ColumnLayout {
        id: column
        x: Theme.spacingL
        y: Theme.spacingL
        width: tab.width - 2 * Theme.spacingL
        spacing: Theme.spacingL

        SettingsGroup {
            Layout.fillWidth: true
            title: qsTr("Verbindung")

            ChoiceRow {
                objectName: "backendChoice"
                label: qsTr("Über")
                model: [qsTr("Claude Code (dein Claude-Abo)"), qsTr("Anthropic API (API-Schlüssel)")]
                currentIndex: tab.backends.indexOf(Settings.aiBackend)
                onActivated: (index) => { Settings.aiBackend = tab.backends[index] }
            }

            PathRow {
                objectName: "cliPath"
                visible: Settings.aiBackend === Settings.Cli
                label: qsTr("Pfad zur claude-CLI")
                // The path found on this machine, shown as it is.
                placeholder: ClaudeSettings.cliPlaceholder
                path: ClaudeSettings.cliPath
                onEdited: (path) => { ClaudeSettings.cliPath = path }
                onChooseRequested: WindowCommands.chooseClaudeProgram(tab.Window.window)
            }

            NoteText {
                visible: Settings.aiBackend === Settings.Cli
                text: qsTr("Nutzt dein angemeldetes Claude-Abo. Es wird keine neue Sitzung im Verlauf angelegt.")
            }

            ColumnLayout {
                visible: Settings.aiBackend !== Settings.Cli
                Layout.fillWidth: true
                spacing: Theme.spacingXS

                Text {
                    text: qsTr("API-Schlüssel")
                    textFormat: Text.PlainText
                    font: Theme.body
                    color: Theme.primaryText
                }
                ThemedTextField {
                    objectName: "apiKeyField"
                    Layout.fillWidth: true
                    echoMode: TextInput.Password
                    inputMethodHints: Qt.ImhSensitiveData
                    placeholderText: ClaudeSettings.apiKeyStored ? qsTr("Gespeichert – zum Ersetzen neu eingeben") : ""
                    Accessible.name: qsTr("API-Schlüssel")
                    onTextEdited: ClaudeSettings.setApiKey(text)
                }
                NoteText {
                    objectName: "apiKeyProblem"
                    visible: ClaudeSettings.apiKeyProblem !== ""
                    text: qsTr("Nicht gespeichert – %1").arg(ClaudeSettings.apiKeyProblem)
                    color: Theme.failure
                }
                NoteText {
                    text: ClaudeSettings.apiKeyNote
                }
            }

            ChoiceRow {
                objectName: "modelChoice"
                label: qsTr("Modell")
                // The model names read the same in every language.
                model: ["Claude Opus 5.5", "Claude Sonnet 5.5", "Claude Haiku 5.5"]
                currentIndex: tab.models.indexOf(Settings.aiModel)
                onActivated: (index) => { Settings.aiModel = tab.models[index] }
            }
        }

        SettingsGroup {
            Layout.fillWidth: true

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingM

                TextButton {
                    objectName: "testButton"
                    text: qsTr("Verbindung testen")
                    busy: ClaudeSettings.testing
                    onClicked: ClaudeSettings.test()
                }
                BusyIndicator {
                    visible: ClaudeSettings.testing
                    running: visible
                    Layout.preferredWidth: Theme.iconL
                    Layout.preferredHeight: Theme.iconL
                }
                Text {
                    objectName: "testResult"
                    Layout.fillWidth: true
                    text: ClaudeSettings.testResult
                    textFormat: Text.PlainText
                    font: Theme.caption
                    color: Theme.primaryText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
        }
    }
}
