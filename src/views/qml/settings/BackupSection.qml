import QtQuick
import QtQuick.Layouts
import Brinquell

// "Sicherung": the wish for background archiving, what the systemd user timer is doing, the
// raw backup mode and the space the raw copies take. The owner refreshes it when it is shown.
SettingsGroup {
    id: section
    title: qsTr("Sicherung")

    // The picker's rows, in the order of the modes.
    readonly property var modes: [Settings.All, Settings.BeforeDeletion, Settings.Off]

    ToggleSwitch {
        objectName: "backgroundSwitch"
        Layout.fillWidth: true
        text: qsTr("Im Hintergrund sichern, auch wenn Brinquell geschlossen ist")
        checked: BackupSettings.backgroundArchive
        onToggled: BackupSettings.backgroundArchive = checked
    }

    NoteText {
        objectName: "backupStatus"
        text: BackupSettings.statusText
        color: BackupSettings.statusIsWarning ? Theme.failure : Theme.secondaryText
    }

    ChoiceRow {
        objectName: "rawModeChoice"
        label: qsTr("Rohdaten für „claude --resume“")
        model: [qsTr("Alle Sessions"), qsTr("Nur kurz bevor Claude Code sie löscht"), qsTr("Aus")]
        currentIndex: section.modes.indexOf(Settings.rawBackupMode)
        onActivated: (index) => { Settings.rawBackupMode = section.modes[index] }
    }

    NoteText {
        objectName: "rawText"
        text: BackupSettings.rawText
    }
}
