import QtQuick
import QtQuick.Controls
import Brinquell

// A title of the window's menu bar. Qt's bar keeps the title of a menu that closes under the
// pointer highlighted and takes the next click on it as "close": a menu closed with Escape
// would then ignore that click. The title is disabled while the bar looks at it, so that the
// bar lets it go (this handler runs before the bar's own), and enabled again once the event is
// done. A click on the title of an open menu still just closes it: the disabled title does not
// take that press. Its access key is underlined while MenuKeys shows them.
MenuBarItem {
    id: title

    Accessible.name: MenuKeys.plain(title.text)
    contentItem: Text {
        text: MenuKeys.label(title.text, MenuKeys.mnemonicsShown)
        textFormat: Text.StyledText
        font: title.font
        color: title.palette.buttonText
        verticalAlignment: Text.AlignVCenter
    }

    Connections {
        target: title.menu
        function onAboutToHide() {
            if (!title.enabled) return
            title.enabled = false
            enableAgain.restart()
        }
    }
    Timer {
        id: enableAgain
        interval: 0
        onTriggered: title.enabled = true
    }
}
