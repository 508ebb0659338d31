import QtQuick
import QtQuick.Controls
import Brinquell

// One tool call of an opened activity group: status symbol, name and summary as a button that
// opens the call's output (at most 220 high, scrolling) and its images. Properties: `name`,
// `summary`, `output` and `hasOutput`, `isError`, `images`, `imageCount` and `hasImages` (a call may come with
// an empty image list, which still opens it), `highlight`, `rowState` and `stateKey` (where "open" lives),
// `inlineStyle` (MarkdownText that marks the search terms in the summary).
Rectangle {
    id: call
    property string name
    property string summary
    property string output
    property bool hasOutput: false
    property bool isError: false
    property var images: []
    property int imageCount: 0
    property bool hasImages: false
    property string highlight
    property RowViewState rowState: null
    property string stateKey
    property MarkdownText inlineStyle: null
    // Where the output is read once the call is opened (the rows leave it out until then): the
    // transcript, with the activity row's id and the call's position among its blocks. Without a
    // transcript `output` is shown as given.
    property TranscriptModel transcript: null
    property string rowId
    property int blockIndex: -1

    readonly property bool opens: call.hasOutput || call.hasImages
    readonly property bool showOutput: call.opens && entry.expanded
    readonly property string shownOutput: !call.showOutput || !call.hasOutput ? ""
                                          : (call.transcript !== null ? call.transcript.toolOutput(call.rowId, call.blockIndex)
                                                                      : call.output)

    implicitHeight: column.implicitHeight + 2 * 6
    radius: Theme.radiusChip
    color: "transparent"
    border.width: 1
    border.color: Theme.border

    RowViewStateEntry {
        id: entry
        store: call.rowState
        key: call.stateKey
    }

    Column {
        id: column
        x: 10
        y: 6
        width: call.width - 20
        spacing: Theme.spacingXS

        AbstractButton {
            id: title
            objectName: "toolTitle"
            width: column.width
            implicitHeight: titleRow.implicitHeight
            padding: 0
            focusPolicy: call.opens ? Qt.StrongFocus : Qt.NoFocus
            hoverEnabled: call.opens
            Accessible.name: call.name + " " + call.summary
            Keys.onReturnPressed: title.clicked()
            Keys.onEnterPressed: title.clicked()
            onClicked: if (call.opens) entry.toggle()

            contentItem: Item {}
            background: Item {}

            Row {
                id: titleRow
                width: parent.width
                spacing: 6

                Icon {
                    objectName: call.isError ? "toolError" : "toolStatus"
                    y: (nameText.height - height) / 2
                    name: call.isError ? "exclamationmark.triangle" : (call.hasImages ? "photo" : "terminal")
                    color: call.isError ? Theme.warning : Theme.secondaryText
                    size: Theme.iconToolStatus
                }
                Text {
                    id: nameText
                    text: call.name
                    textFormat: Text.PlainText
                    color: Theme.primaryText
                    font.family: Theme.code.family
                    font.pointSize: Theme.code.pointSize
                    font.weight: Font.Medium
                }
                // Rich text (the marked terms) is not cut at the end by the text item: the
                // summary is cut first and the cut text marked.
                TextMetrics {
                    id: summaryMetrics
                    font: Theme.code
                    text: call.summary
                    elide: call.showOutput ? Text.ElideNone : Text.ElideRight
                    elideWidth: summaryText.width
                }
                Text {
                    id: summaryText
                    objectName: "toolSummary"
                    width: titleRow.width - x
                    // The mark's colour is read here too, so that the marks follow a change of
                    // the colour scheme.
                    text: call.inlineStyle !== null && call.highlight.length > 0 && call.inlineStyle.highlight.valid
                          ? call.inlineStyle.highlighted(call.showOutput ? call.summary : summaryMetrics.elidedText,
                                                         call.highlight)
                          : call.summary
                    textFormat: call.highlight.length > 0 ? Text.RichText : Text.PlainText
                    color: Theme.secondaryText
                    font: Theme.code
                    wrapMode: call.showOutput ? Text.WrapAnywhere : Text.NoWrap
                    elide: call.showOutput ? Text.ElideNone : Text.ElideRight
                    maximumLineCount: call.showOutput ? 1000 : 1
                }
            }
            FocusRing {
                shown: title.visualFocus
                controlRadius: Theme.radiusS
            }
        }

        ContentArea {
            objectName: "toolOutput"
            width: column.width
            visible: call.shownOutput.length > 0
            maxHeight: 220
            text: call.shownOutput
        }
        ImageStrip {
            objectName: "toolImages"
            width: column.width
            visible: call.showOutput && call.imageCount > 0
            names: visible ? call.images : []
            thumbHeight: 180
        }
    }
}
