import QtQuick
import Brinquell

// The shared controls in a grid: one row per control, one column per state. The window test
// brings each cell into its state (the pointer over it, a press, keyboard focus) and grabs it;
// the last column is disabled for good.
Rectangle {
    id: gallery
    objectName: "gallery"
    // How often a control of the gallery was activated, and by which.
    property int activations: 0
    property string lastActivated

    readonly property var states: ["normal", "hover", "pressed", "focused", "disabled"]
    readonly property real cellWidth: 150
    readonly property real cellHeight: 52
    readonly property real labelWidth: 130

    width: labelWidth + states.length * cellWidth + 2 * Theme.spacingL
    height: header.height + 4 * cellHeight + 2 * Theme.spacingL
    color: Theme.background

    function activated(name: string) {
        gallery.activations += 1
        gallery.lastActivated = name
    }

    Row {
        id: header
        x: Theme.spacingL + gallery.labelWidth
        y: Theme.spacingL
        height: 24
        Repeater {
            model: gallery.states
            delegate: Text {
                required property string modelData
                width: gallery.cellWidth
                text: modelData
                color: Theme.secondaryText
                font: Theme.subheadlineStrong
            }
        }
    }

    Column {
        x: Theme.spacingL
        y: header.y + header.height

        Row {
            height: gallery.cellHeight
            Text {
                width: gallery.labelWidth
                anchors.verticalCenter: parent.verticalCenter
                text: "IconButton"
                color: Theme.primaryText
                font: Theme.body
            }
            Repeater {
                model: gallery.states
                delegate: Item {
                    id: iconCell
                    required property string modelData
                    width: gallery.cellWidth
                    height: gallery.cellHeight
                    IconButton {
                        objectName: "iconButton-" + iconCell.modelData
                        anchors.verticalCenter: parent.verticalCenter
                        padding: Theme.spacingXS
                        iconName: "square.and.arrow.down"
                        toolTipText: "Importieren"
                        enabled: iconCell.modelData !== "disabled"
                        onClicked: gallery.activated(objectName)
                    }
                }
            }
        }

        Row {
            height: gallery.cellHeight
            Text {
                width: gallery.labelWidth
                anchors.verticalCenter: parent.verticalCenter
                text: "TextButton"
                color: Theme.primaryText
                font: Theme.body
            }
            Repeater {
                model: gallery.states
                delegate: Item {
                    id: textCell
                    required property string modelData
                    width: gallery.cellWidth
                    height: gallery.cellHeight
                    TextButton {
                        objectName: "textButton-" + textCell.modelData
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Sammlung öffnen"
                        enabled: textCell.modelData !== "disabled"
                        onClicked: gallery.activated(objectName)
                    }
                }
            }
        }

        Row {
            height: gallery.cellHeight
            Text {
                width: gallery.labelWidth
                anchors.verticalCenter: parent.verticalCenter
                text: "TextButton primary"
                color: Theme.primaryText
                font: Theme.body
            }
            Repeater {
                model: gallery.states
                delegate: Item {
                    id: primaryCell
                    required property string modelData
                    width: gallery.cellWidth
                    height: gallery.cellHeight
                    TextButton {
                        objectName: "primaryButton-" + primaryCell.modelData
                        anchors.verticalCenter: parent.verticalCenter
                        primary: true
                        text: "Übergeben"
                        enabled: primaryCell.modelData !== "disabled"
                        onClicked: gallery.activated(objectName)
                    }
                }
            }
        }

        Row {
            height: gallery.cellHeight
            Text {
                width: gallery.labelWidth
                anchors.verticalCenter: parent.verticalCenter
                text: "SegmentedPicker"
                color: Theme.primaryText
                font: Theme.body
            }
            Repeater {
                model: gallery.states
                delegate: Item {
                    id: pickerCell
                    required property string modelData
                    width: gallery.cellWidth
                    height: gallery.cellHeight
                    SegmentedPicker {
                        objectName: "picker-" + pickerCell.modelData
                        anchors.verticalCenter: parent.verticalCenter
                        width: gallery.cellWidth - Theme.spacingM
                        model: ["Alle", "Eins", "Zwei"]
                        enabled: pickerCell.modelData !== "disabled"
                        onActivated: (index) => {
                            currentIndex = index
                            gallery.activated(objectName)
                        }
                    }
                }
            }
        }
    }
}
