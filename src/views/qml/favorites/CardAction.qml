import QtQuick
import Brinquell

// One action under a favourite: its symbol with the title beside it, or the symbol alone in a
// narrow card. The title is the accessible name and the help text; the help also shows while
// the action is disabled, so that it can say why.
Item {
    id: action
    property string title
    property string iconName
    property bool iconOnly: false
    property string help: title
    property bool available: true
    readonly property PlainButton button: button
    signal triggered()
    // Tab and Shift+Tab, for the card to take them where they leave it: a handler that does
    // sets `tabTaken`.
    signal tabPressed(bool forward)
    property bool tabTaken: false

    function offerTab(forward: bool): bool {
        action.tabTaken = false
        action.tabPressed(forward)
        return action.tabTaken
    }

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    PlainButton {
        id: button
        anchors.fill: parent
        enabled: action.available
        text: action.iconOnly ? "" : action.title
        iconName: action.iconName
        Accessible.name: action.title
        Accessible.description: action.help
        onClicked: action.triggered()
        Keys.onTabPressed: (event) => { event.accepted = action.offerTab(true) }
        Keys.onBacktabPressed: (event) => { event.accepted = action.offerTab(false) }
    }
    // Beside the button rather than in it: a disabled button takes no hover.
    HoverToolTip { text: action.help }
}
