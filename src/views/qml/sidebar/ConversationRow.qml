import QtQuick
import Brinquell

// One conversation of the sidebar's list: source, title and marks; during a search the snippet
// with the terms marked and the hit line, else the project of a Claude Code session. Draws no
// background: the list shows the selection.
Column {
    id: row
    property string title
    property string source
    property string projectLine
    property bool isAutomated: false
    property bool isArchived: false
    property bool inCollection: false
    property bool hasHit: false
    property string snippet
    property string hitLine

    spacing: 3
    topPadding: 2
    bottomPadding: 2

    Item {
        width: row.width
        height: Math.max(titleText.implicitHeight, 14)

        Item {
            id: sourceFrame
            width: Theme.iconM
            height: parent.height
            Icon {
                anchors.centerIn: parent
                name: row.source === "claudeCode" ? "chevron.left.forwardslash.chevron.right"
                                                  : "bubble.left.and.bubble.right"
                color: Theme.secondaryText
                size: 13
            }
        }

        Text {
            id: titleText
            objectName: "rowTitle"
            anchors.left: sourceFrame.right
            anchors.leftMargin: 6
            anchors.right: marks.left
            anchors.rightMargin: marks.width > 0 ? 6 : 0
            anchors.verticalCenter: parent.verticalCenter
            text: row.title
            textFormat: Text.PlainText
            color: Theme.primaryText
            font: Theme.body
            elide: Text.ElideRight
            maximumLineCount: 1

            // A title cut at the row's end shows whole as a tooltip.
            HoverToolTip { text: titleText.truncated ? row.title : "" }
        }

        Row {
            id: marks
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6

            Icon {
                objectName: "collectionMark"
                visible: row.inCollection
                name: "tray.full.fill"
                color: Theme.accent
                size: Theme.iconS
            }
            Icon {
                objectName: "automatedMark"
                visible: row.isAutomated
                name: "gearshape.2"
                color: Theme.secondaryText
                size: Theme.iconS
                HoverToolTip { text: qsTr("Automatisch – von einer Routine oder einer anderen Session gestartet") }
            }
            Icon {
                objectName: "archivedMark"
                visible: row.isArchived
                name: "archivebox"
                color: Theme.secondaryText
                size: Theme.iconS
                HoverToolTip { text: qsTr("Archiviert – Original wurde von Claude Code gelöscht") }
            }
        }
    }

    // The snippet with the terms marked, at most two lines.
    Item {
        visible: row.hasHit
        width: row.width
        height: visible ? Math.min(snippet.implicitHeight, snippetMetrics.lineSpacing * 2 + 1) : 0
        clip: true

        Text {
            id: snippet
            objectName: "rowSnippet"
            width: parent.width
            text: row.snippet
            textFormat: Text.RichText
            wrapMode: Text.Wrap
            color: Theme.secondaryText
            font: Theme.subheadline
        }
        FontMetrics {
            id: snippetMetrics
            font: Theme.subheadline
        }
    }

    Text {
        objectName: "rowHitLine"
        visible: row.hasHit
        x: 20
        width: row.width - 20
        text: row.hitLine
        textFormat: Text.PlainText
        color: Theme.secondaryText
        font: Theme.caption
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    Text {
        objectName: "rowProject"
        visible: !row.hasHit && row.projectLine.length > 0
        x: 20
        width: row.width - 20
        text: row.projectLine
        textFormat: Text.PlainText
        color: Theme.secondaryText
        font: Theme.footnote
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
