import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brinquell

// A written text in a sheet: rendered Markdown or, once it may be edited, its source in an
// editor; above it the mode picker and the character count. Without text it shows the pulsing
// mark and the caller's placeholder. The text and the mode belong to the caller: edits and
// mode changes are reported through `edited` and `sourceChosen`.
ColumnLayout {
    id: body
    property string text
    // Characters as the reader counts them (the caller counts graphemes).
    property int characterCount: 0
    property bool editable: false
    property bool showSource: false
    // Shown as given (the caller has already translated it).
    property string placeholder
    property bool serif: Settings.serifFont

    // The editor stays while the source form is chosen, also when all its text is deleted.
    readonly property bool sourceShown: body.showSource && body.editable

    signal edited(string text)
    signal sourceChosen(bool source)

    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: Theme.spacingL
        Layout.rightMargin: Theme.spacingL
        Layout.topMargin: Theme.spacingS
        Layout.bottomMargin: Theme.spacingS
        spacing: Theme.spacingS

        SegmentedPicker {
            objectName: "resultMode"
            Layout.preferredWidth: 300
            Layout.preferredHeight: 26
            Accessible.name: qsTr("Ansicht")
            model: [qsTr("Vorschau"), qsTr("Markdown bearbeiten")]
            currentIndex: body.showSource && body.editable ? 1 : 0
            enabled: body.editable
            onActivated: (index) => body.sourceChosen(index === 1)
        }
        Item { Layout.fillWidth: true }
        Text {
            objectName: "characterCount"
            text: body.characterCount === 1 ? qsTr("1 Zeichen") : qsTr("%1 Zeichen").arg(body.characterCount)
            textFormat: Text.PlainText
            font: Theme.caption
            color: Theme.secondaryText
        }
    }

    // Waiting for text: the mark pulses above the placeholder, both in the middle of the sheet,
    // the text at most 480 wide.
    Item {
        objectName: "resultPlaceholder"
        visible: body.text.length === 0 && !body.sourceShown
        Layout.fillWidth: true
        Layout.fillHeight: true

        Column {
            anchors.centerIn: parent
            width: Math.min(480, parent.width - 2 * Theme.spacingL)
            spacing: 14

            BrinquellMark {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 32
                height: 32
                SequentialAnimation on opacity {
                    running: body.visible && body.text.length === 0 && !body.sourceShown
                    loops: Animation.Infinite
                    NumberAnimation { from: 1; to: 0.35; duration: Theme.durationPulse; easing.type: Easing.InOutQuad }
                    NumberAnimation { from: 0.35; to: 1; duration: Theme.durationPulse; easing.type: Easing.InOutQuad }
                }
            }
            Text {
                objectName: "resultPlaceholderText"
                visible: body.placeholder.length > 0
                width: parent.width
                text: body.placeholder
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font: Theme.body
                color: Theme.secondaryText
            }
        }
    }

    // The source, edited in place.
    ScrollView {
        id: sourceScroll
        visible: body.sourceShown
        Layout.fillWidth: true
        Layout.fillHeight: true
        contentWidth: availableWidth
        ScrollBar.vertical: ThemedScrollBar {}

        TextArea {
            id: source
            objectName: "resultSource"
            padding: 12
            wrapMode: TextEdit.Wrap
            font: Theme.readingCode
            color: Theme.primaryText
            selectionColor: Theme.selection
            selectedTextColor: Theme.primaryText
            selectByMouse: true
            background: null
            Accessible.name: qsTr("Markdown bearbeiten")
            // Tab leaves the editor instead of typing a tab.
            Keys.onTabPressed: (event) => {
                source.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                event.accepted = true
            }
            Keys.onBacktabPressed: (event) => {
                source.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                event.accepted = true
            }
            onTextChanged: if (body.sourceShown && source.text !== body.text) body.edited(source.text)

            // The editor takes the text when it is shown and follows it while shown; a text
            // streaming in behind the preview does not lay out a hidden editor.
            Connections {
                target: body
                function onTextChanged() {
                    if (body.sourceShown && source.text !== body.text) source.text = body.text
                }
                function onSourceShownChanged() {
                    if (body.sourceShown && source.text !== body.text) source.text = body.text
                }
            }
        }
    }

    // The rendered text, at most 720 wide in the middle.
    Flickable {
        id: preview
        objectName: "resultPreview"
        visible: body.text.length > 0 && !body.sourceShown
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        contentWidth: width
        contentHeight: rendered.height + 2 * Theme.spacingXL
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ThemedScrollBar {}

        MarkdownView {
            id: rendered
            objectName: "resultMarkdown"
            x: (preview.width - width) / 2
            y: Theme.spacingXL
            width: Math.min(720, preview.width - 2 * Theme.spacingXL)
            text: body.text
            fontSize: Theme.documentTextSize
            serif: body.serif
        }
    }
}
