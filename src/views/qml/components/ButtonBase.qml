import QtQuick
import QtQuick.Controls
import Brinquell

// What every button of the window shares: it takes the focus from Tab and a click, Return and
// Enter click it as Space does, its fill follows the pointer (`stateFill`: the theme's pressed
// fill, else its hover fill, else `restFill`) and its focus ring shows while it has the focus
// from the keyboard.
// `radius` is the corner of its fill and of the ring around it. A kind of button sets what
// differs and replaces the background when its fill is another.
AbstractButton {
    id: control
    property real radius: Theme.radiusS
    property color restFill: "transparent"
    readonly property color stateFill: control.busy ? control.restFill : control.down ? Theme.pressedFill
                                       : control.hovered ? Theme.hoverFill : control.restFill
    // When the ring shows; a row of a list that holds the focus itself shows it while current.
    property bool ringShown: control.visualFocus
    // While the work the button started runs it takes no press and looks disabled, but keeps
    // the focus and its place in the Tab chain (a disabled button would drop the focus).
    property bool busy: false
    readonly property bool usable: control.enabled && !control.busy

    focusPolicy: Qt.StrongFocus
    hoverEnabled: true

    Accessible.name: text
    // A button that takes no focus of its own (a row of a list that holds the focus) leaves
    // them to its owner.
    Keys.onReturnPressed: (event) => {
        event.accepted = control.focusPolicy !== Qt.NoFocus
        if (event.accepted && !control.busy) control.clicked()
    }
    Keys.onEnterPressed: (event) => {
        event.accepted = control.focusPolicy !== Qt.NoFocus
        if (event.accepted && !control.busy) control.clicked()
    }
    Keys.onSpacePressed: (event) => { event.accepted = control.busy }
    Keys.onReleased: (event) => { event.accepted = control.busy && event.key === Qt.Key_Space }
    // Takes the pointer's presses and hover while busy.
    MouseArea {
        anchors.fill: parent
        z: 20
        enabled: control.busy
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
    }

    background: Rectangle {
        radius: control.radius
        color: control.stateFill
    }

    // Around the background, which the insets may make smaller than the button. Made when the
    // ring first shows: in long lists of rows most buttons never get the focus. The loader makes
    // it in this file's context, where the ids are in reach (a bound component could not be
    // made by a loader).
    Loader {
        active: control.ringShown
        x: control.leftInset
        y: control.topInset
        z: 10
        sourceComponent: Item {
            width: control.width - control.leftInset - control.rightInset // qmllint disable unqualified compiler
            height: control.height - control.topInset - control.bottomInset // qmllint disable unqualified compiler
            FocusRing {
                shown: true
                controlRadius: control.radius // qmllint disable unqualified compiler
            }
        }
    }
}
