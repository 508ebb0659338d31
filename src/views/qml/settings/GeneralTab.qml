import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brinquell

// "Allgemein": the interface language, the transcript's look, the projects folder with the
// automated sessions and the reload, and the backup section. Every control writes its setting
// at once.
Flickable {
    id: tab
    objectName: "generalTab"

    contentWidth: width
    contentHeight: column.implicitHeight + 2 * Theme.spacingL
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ThemedScrollBar {}

    // The picker's rows, in the order of the language's values.
    readonly property var languages: [GeneralSettings.System, GeneralSettings.German, GeneralSettings.English]

    ColumnLayout {
        id: column
        x: Theme.spacingL
        y: Theme.spacingL
        width: tab.width - 2 * Theme.spacingL
        spacing: Theme.spacingL

        SettingsGroup {
            Layout.fillWidth: true
            title: qsTr("Sprache")

            ChoiceRow {
                objectName: "languageChoice"
                label: qsTr("Sprache der App")
                // "Deutsch" and "English" read the same in every language.
                model: [qsTr("Systemsprache"), "Deutsch", "English"]
                currentIndex: tab.languages.indexOf(GeneralSettings.language)
                onActivated: (index) => { GeneralSettings.language = tab.languages[index] }
            }

            RowLayout {
                objectName: "restartNotice"
                visible: GeneralSettings.restartOffered
                Layout.fillWidth: true
                spacing: Theme.spacingM

                NoteText {
                    text: qsTr("Wird nach einem Neustart der App wirksam.")
                }
                TextButton {
                    text: qsTr("Jetzt neu starten")
                    onClicked: GeneralSettings.relaunch()
                }
            }
        }

        SettingsGroup {
            Layout.fillWidth: true
            title: qsTr("Darstellung")

            ToggleSwitch {
                Layout.fillWidth: true
                text: qsTr("Antworten in Serifenschrift (wie Claude)")
                checked: Settings.serifFont
                onToggled: Settings.serifFont = checked
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingM

                Text {
                    text: qsTr("Schriftgröße")
                    textFormat: Text.PlainText
                    font: Theme.body
                    color: Theme.primaryText
                }
                ThemedSlider {
                    id: sizeSlider
                    objectName: "fontSizeSlider"
                    Layout.fillWidth: true
                    from: 12
                    to: 20
                    stepSize: 0.5
                    snapMode: Slider.SnapAlways
                    value: Settings.fontSize
                    Accessible.name: qsTr("Schriftgröße")
                    // The text follows every step; the file takes the size once the handle is let go.
                    onPressedChanged: pressed ? Settings.holdWrites() : Settings.releaseWrites()
                    onMoved: Settings.fontSize = value
                }
                Text {
                    objectName: "fontSizeValue"
                    Layout.preferredWidth: 34
                    horizontalAlignment: Text.AlignRight
                    text: Settings.fontSize.toFixed(1)
                    textFormat: Text.PlainText
                    font: Theme.body
                    color: Theme.primaryText
                }
            }

            ToggleSwitch {
                Layout.fillWidth: true
                text: qsTr("Werkzeugaufrufe anzeigen")
                checked: Settings.showActivity
                onToggled: Settings.showActivity = checked
            }

            ToggleSwitch {
                Layout.fillWidth: true
                text: qsTr("Denkprozess in Werkzeuggruppen anzeigen")
                checked: Settings.showThinking
                onToggled: Settings.showThinking = checked
            }
        }

        SettingsGroup {
            Layout.fillWidth: true
            title: qsTr("Claude Code")

            PathRow {
                objectName: "projectsFolder"
                label: qsTr("Projektordner")
                placeholder: "~/.claude/projects"
                path: Settings.codeProjectsPath
                onEdited: (path) => { Settings.codeProjectsPath = path }
                onChooseRequested: WindowCommands.chooseProjectsFolder(tab.Window.window)
            }

            ToggleSwitch {
                Layout.fillWidth: true
                text: qsTr("Sitzungen von Routinen und anderen Sessions zeigen")
                checked: LibraryStore.showAutomated
                onToggled: LibraryStore.showAutomated = checked
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingM

                NoteText {
                    text: qsTr("Archiv: Sitzungen bleiben erhalten, auch wenn Claude Code sie löscht.")
                }
                TextButton {
                    text: qsTr("Neu einlesen")
                    onClicked: WindowCommands.reload()
                }
            }
        }

        BackupSection {
            objectName: "backupSection"
            Layout.fillWidth: true
        }
    }
}
