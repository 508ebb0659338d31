import QtQuick
import Brinquell

// A fenced code block: the language label and the copy button above the code, which keeps its
// lines unwrapped and scrolls sideways. A long block comes in parts; only the first carries the
// header, and every part copies the whole code. "Kopiert" lives in the row state under
// `stateKey`, so a recycled delegate shows it for the right block.
Rectangle {
    id: box
    property string label
    property string code
    property string styledCode
    property bool first: true
    property RowViewState rowState
    property string stateKey

    implicitHeight: scroller.y + scroller.height
    color: Theme.codeBackground
    radius: Theme.radiusL
    border.width: 1
    border.color: Theme.border
    clip: true

    RowViewStateEntry {
        id: entry
        store: box.rowState
        key: box.stateKey
    }

    // Laid out by bindings, not a positioner: the part keeps its size while it is out of the
    // scene (see ViewportProximity).
    Item {
        id: column
        width: parent.width
        height: box.implicitHeight

        // The header: 12 in from either side, 7 above and below. A long label is cut before the
        // copy button.
        Item {
            id: header
            width: parent.width
            height: copyButton.implicitHeight + 2 * 7
            visible: box.first
            Text {
                objectName: "codeLabel"
                anchors.left: parent.left
                anchors.leftMargin: Theme.spacingM
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, copyButton.x - Theme.spacingS - x)
                text: box.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.secondaryText
                font.family: Theme.subheadline.family
                font.pointSize: Theme.subheadline.pointSize
                font.weight: Font.Medium
            }
            PlainButton {
                id: copyButton
                objectName: "copyButton"
                anchors.right: parent.right
                anchors.rightMargin: Theme.spacingM
                anchors.verticalCenter: parent.verticalCenter
                iconName: entry.copied ? "checkmark" : "doc.on.doc"
                text: entry.copied ? qsTr("Kopiert") : qsTr("Kopieren")
                onClicked: entry.copy(box.code)
            }
        }

        Rectangle {
            id: headerRule
            y: header.height
            width: parent.width
            height: 1
            visible: box.first
            color: Theme.border
            opacity: 0.5
        }

        Flickable {
            id: scroller
            y: box.first ? headerRule.y + headerRule.height : 0
            width: parent.width
            height: codeText.implicitHeight + 2 * Theme.spacingM
            contentWidth: codeText.implicitWidth + 2 * Theme.spacingM
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentWidth > width
            clip: true

            TextEdit {
                id: codeText
                objectName: "codeText"
                x: Theme.spacingM
                y: Theme.spacingM
                text: box.styledCode
                textFormat: TextEdit.RichText
                wrapMode: TextEdit.NoWrap
                readOnly: true
                selectByMouse: true
                persistentSelection: false
                font: Theme.blockCode
                color: Theme.primaryText
                selectionColor: Theme.selection
                selectedTextColor: Theme.primaryText

                // One part of a code block: drawn whole, once.
                readonly property WholeTextRendering wholeText: WholeTextRendering {
                    target: codeText
                }
            }
        }
    }
}
