import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brinquell

// An entry of AppMenu: its text with its access key (underlined while MenuKeys shows them), and
// the action's shortcut in the native words at the trailing edge; dimmed and never highlighted
// while disabled.
MenuItem {
    id: entry

    readonly property string shortcutText: entry.action && entry.action.shortcut
                                           ? WindowCommands.shortcutText(String(entry.action.shortcut)) : ""
    // Entries of a choice keep room for a checkmark before their text; the chosen one shows it.
    property bool markable: false
    property bool marked: false
    // An entry that deletes something: its text in the failure colour.
    property bool destructive: false
    readonly property color textColor: !entry.enabled ? Theme.secondaryText
                                     : entry.destructive ? Theme.failure : Theme.primaryText

    implicitWidth: leftPadding + rightPadding + implicitContentWidth
    implicitHeight: 26
    leftPadding: 10
    rightPadding: 10
    topPadding: 0
    bottomPadding: 0
    font: Theme.body
    indicator: null
    arrow: null
    Accessible.name: MenuKeys.plain(entry.text)

    contentItem: RowLayout {
        spacing: 32
        Icon {
            objectName: "menuMark"
            visible: entry.markable
            Layout.rightMargin: 6 - 32
            name: "checkmark"
            color: entry.textColor
            size: Theme.iconS
            opacity: entry.marked ? 1 : 0
        }
        Text {
            objectName: "menuText"
            Layout.fillWidth: true
            text: MenuKeys.label(entry.text, MenuKeys.mnemonicsShown)
            textFormat: Text.StyledText
            font: entry.font
            color: entry.textColor
            opacity: entry.enabled ? 1 : 0.7
            elide: Text.ElideRight
        }
        Text {
            objectName: "menuShortcut"
            visible: text.length > 0
            text: entry.shortcutText
            textFormat: Text.PlainText
            font: entry.font
            color: Theme.secondaryText
            opacity: entry.enabled ? 1 : 0.6
        }
    }

    background: Rectangle {
        implicitHeight: 26
        radius: Theme.radiusS
        color: entry.enabled && (entry.down || entry.highlighted) ? Theme.selection : "transparent"
    }
}
