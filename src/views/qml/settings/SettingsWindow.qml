import QtQuick
import QtQuick.Layouts
import Brinquell

// The settings window: the tabs "Allgemein" and "Claude". It holds no data of its own; each
// control writes its setting at once, so closing needs no confirmation.
ThemedWindow {
    id: settingsWindow
    objectName: "settingsWindow"

    property int tab: 0

    // Not tied above the main window: either may be in front.
    transientParent: null

    title: qsTr("Einstellungen")
    // A fixed size where the screen has the room; on a smaller screen the tabs scroll.
    idealWidth: 560
    idealHeight: 600
    contentMinimumWidth: 560
    contentMinimumHeight: 600
    maximumWidth: 560
    maximumHeight: 600

    // The agent's state and the raw copies' size may have changed while the window was away.
    onVisibleChanged: if (visible) BackupSettings.refresh()

    // While the window is open a key the keyring does not take is told beside its field alone.
    Binding {
        target: ClaudeSettings
        property: "windowOpen"
        value: settingsWindow.visible
    }

    Shortcut {
        sequences: ["Ctrl+W", "Escape"]
        onActivated: settingsWindow.close()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: Theme.spacingM
        spacing: 0

        SegmentedPicker {
            objectName: "settingsTabs"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 240
            Layout.preferredHeight: 28
            model: [qsTr("Allgemein"), qsTr("Claude")]
            currentIndex: settingsWindow.tab
            onActivated: (index) => { settingsWindow.tab = index }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: settingsWindow.tab

            GeneralTab {}
            ClaudeTab {}
        }
    }

    // The choosers asked for here open over this window.
    DialogHost {
        objectName: "settingsDialogHost"
    }
}
