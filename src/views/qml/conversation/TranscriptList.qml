import QtQuick
import QtQuick.Controls
import Qt.labs.qmlmodels
import Brinquell

// The scrolling column of a transcript: one row view per row, chosen by the row's kind from the
// components the conversation view hands in, the invisible item above the first row, the end
// mark and the bottom anchor below the last. Rows are made only near the visible area and are
// reused. The keys scroll it.
ListView {
    id: list
    property Component userRow: null
    property Component answerRow: null
    property Component activityRow: null
    property Component attachmentRow: null
    property Component imageRow: null
    // The reader scrolled with the keys (`key` is the key pressed).
    signal keyScrolled(int key)

    clip: true
    reuseItems: true
    boundsBehavior: Flickable.StopAtBounds
    activeFocusOnTab: true
    ScrollBar.vertical: ThemedScrollBar {
        policy: ScrollBar.AlwaysOn
    }
    Accessible.role: Accessible.List

    Keys.onPressed: (event) => {
        var page = list.height * 0.9
        var top = list.originY
        var bottom = Math.max(top, list.originY + list.contentHeight - list.height)
        var y = -1
        switch (event.key) {
        case Qt.Key_Up: y = list.contentY - 40; break
        case Qt.Key_Down: y = list.contentY + 40; break
        case Qt.Key_PageUp: y = list.contentY - page; break
        case Qt.Key_PageDown:
        case Qt.Key_Space: y = list.contentY + page; break
        case Qt.Key_Home: y = top; break
        case Qt.Key_End: y = bottom; break
        default: return
        }
        event.accepted = true
        list.contentY = Math.max(top, Math.min(bottom, y))
        list.keyScrolled(event.key)
    }

    // A press anywhere in the transcript (between rows, on a row's action bar) gives it the keys,
    // so that End and Page Down work at once; the press itself goes on to what lies below.
    MouseArea {
        parent: list
        anchors.fill: parent
        z: 1
        acceptedButtons: Qt.AllButtons
        onPressed: (mouse) => {
            if (!list.activeFocus)
                list.forceActiveFocus(Qt.MouseFocusReason)
            mouse.accepted = false
        }
    }

    header: Item {
        width: ListView.view.width
        height: 8
    }
    footer: TranscriptFooter {
        width: ListView.view.width
    }

    delegate: DelegateChooser {
        role: "kind"
        DelegateChoice { roleValue: TranscriptModel.User; delegate: list.userRow }
        DelegateChoice { roleValue: TranscriptModel.AssistantText; delegate: list.answerRow }
        DelegateChoice { roleValue: TranscriptModel.Activity; delegate: list.activityRow }
        DelegateChoice { roleValue: TranscriptModel.Attachment; delegate: list.attachmentRow }
        DelegateChoice { roleValue: TranscriptModel.Image; delegate: list.imageRow }
    }
}
