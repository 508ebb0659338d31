import QtQuick
import Brinquell

// A button of a dialog's button row. The default one is filled and answers Return and Enter
// while it has the focus; the dialogs hand it the focus when they open.
TextButton {
    property bool isDefault: false
    primary: isDefault
    implicitWidth: Math.max(80, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 28
}
