pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Brinquell

// A row of mutually exclusive choices. The chosen segment is the one stop of the Tab chain; the
// arrow keys move to a neighbour and choose it, Space and Enter choose the focused segment.
// The picker does not change `currentIndex` itself: it reports `activated` and the owner binds.
// The chosen segment differs from the track a little in fill and clearly by its edge.
Control {
    id: picker
    property var model: []
    property int currentIndex: 0
    signal activated(int index)

    implicitHeight: 22
    padding: 2
    hoverEnabled: true

    Accessible.role: Accessible.PageTabList

    // Chooses a segment from the keyboard: the focus goes along to it, so that the ring follows.
    function chooseByKey(index: int) {
        if (index < 0 || index >= segments.count) return
        segments.itemAt(index).forceActiveFocus(Qt.TabFocusReason)
        picker.activated(index)
    }

    background: Rectangle {
        radius: Theme.radiusM
        color: Theme.codeBackground
        border.width: 1
        border.color: Theme.border
    }

    // The segments stand on whole pixels, so that the chosen one's edge is drawn sharp.
    Item {
        x: picker.leftPadding
        y: picker.topPadding
        width: picker.availableWidth
        height: picker.availableHeight

        Repeater {
            id: segments
            model: picker.model
            delegate: ButtonBase {
                id: segment
                required property string modelData
                required property int index
                readonly property bool chosen: picker.currentIndex === index
                objectName: "segment" + index

                // Where segment `i` begins on the row, on a whole pixel.
                function edgeOf(i: int): real {
                    return segments.count > 0 ? Math.round(i * picker.availableWidth / segments.count) : 0
                }
                x: edgeOf(index)
                width: edgeOf(index + 1) - x
                height: picker.availableHeight
                text: modelData
                focusPolicy: chosen ? Qt.StrongFocus : Qt.ClickFocus
                enabled: picker.enabled

                Accessible.role: Accessible.PageTab
                Accessible.selected: chosen

                onClicked: picker.activated(index)
                Keys.onLeftPressed: picker.chooseByKey(index - 1)
                Keys.onRightPressed: picker.chooseByKey(index + 1)

                contentItem: Item {
                    Text {
                        anchors.centerIn: parent
                        width: parent.width - 6
                        text: segment.modelData
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        color: segment.chosen ? Theme.primaryText : Theme.secondaryText
                        opacity: segment.enabled ? 1 : Theme.disabledOpacity
                        font: segment.chosen ? Theme.subheadlineStrong : Theme.subheadline
                        elide: Text.ElideRight
                    }
                }
                background: Rectangle {
                    radius: segment.radius
                    color: segment.chosen ? Theme.card : segment.stateFill
                    border.width: segment.chosen ? 1 : 0
                    border.color: Theme.controlPart
                }
            }
        }
    }
}
