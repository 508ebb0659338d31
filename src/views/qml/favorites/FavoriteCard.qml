import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Brinquell

// One favourite: who wrote it, in which chat and when, the text (cut when long), the note with
// its editor and the actions. What the card shows open (the whole text, the editor and its
// unsaved text) comes from the screen's model by the favourite's id, so a recycled card shows
// the state of the favourite it shows now.
FocusScope {
    id: card
    required property int index
    required property string id
    required property bool isUser
    required property string author
    required property string conversationTitle
    required property string dateText
    required property string shownText
    required property bool isLong
    required property string expandTitle
    required property string note
    required property bool editingNote
    required property string noteDraft
    required property bool canOpen
    required property string openHelp
    required property bool collected
    required property bool startsSection
    required property string sectionLabel

    readonly property FavoriteListBase list: ListView.view as FavoriteListBase
    readonly property FavoritesScreenModel screen: list !== null ? list.screenModel() : null
    // The search whose terms are marked; empty for none.
    readonly property string highlight: screen !== null ? screen.highlight : ""

    width: list !== null ? list.width : 0
    height: frame.y + frame.height
    Accessible.role: Accessible.Grouping
    Accessible.name: card.author + " " + qsTr("in") + " " + card.conversationTitle

    function isFirstStop(item: Item): bool {
        return card.nextItemInFocusChain(true) === item
    }

    function focusFirst() {
        var first = card.nextItemInFocusChain(true)
        if (first !== null) first.forceActiveFocus(Qt.TabFocusReason)
    }

    function focusLast() { removeAction.button.forceActiveFocus(Qt.BacktabFocusReason) }

    function openEditor() {
        card.screen.editNote(card.id)
        noteEditor.forceActiveFocus(Qt.OtherFocusReason)
        noteEditor.cursorPosition = noteEditor.length
    }

    function closeEditor() {
        card.screen.finishNote(card.id)
        noteAction.button.forceActiveFocus(Qt.OtherFocusReason)
    }

    // Tab past the last control and Shift+Tab before the first one go to the neighbouring card
    // (a focused control takes Tab itself, so the controls hand it here).
    function tabFrom(forward: bool, from: Item): bool {
        if (!(forward ? from === removeAction.button : card.isFirstStop(from))) return false
        card.list.cardTabbedOut(card.index, forward)
        return true
    }
    onActiveFocusChanged: if (card.activeFocus) card.list.visitCard(card.index)

    // The editor's text follows the model, for a card recycled for another favourite.
    onNoteDraftChanged: if (noteEditor.text !== card.noteDraft) noteEditor.text = card.noteDraft
    Component.onCompleted: noteEditor.text = card.noteDraft

    MarkdownText {
        id: inlineStyle
        codeBackground: Theme.codeBackground
        highlight: Theme.highlight
        linkColor: Theme.accent
        monoFamily: Theme.code.family
    }
    FontMetrics {
        id: actionMetrics
        font: Theme.subheadline
    }

    FavoriteSection {
        id: sectionTitle
        width: card.width
        visible: card.startsSection
        title: card.sectionLabel
    }

    Rectangle {
        id: frame
        objectName: "cardFrame"
        y: card.startsSection ? sectionTitle.height + 14 : 0
        x: Math.round((card.width - width) / 2)
        width: Theme.readingWidth(card.width)
        height: content.height + 2 * Theme.spacingL
        radius: Theme.radiusCard
        color: card.isUser ? Theme.userBubble : Theme.card
        border.width: 1
        border.color: Theme.border

        Column {
            id: content
            x: Theme.spacingL
            y: Theme.spacingL
            width: frame.width - 2 * Theme.spacingL
            spacing: 10

            RowLayout {
                width: content.width
                spacing: 6

                // Who wrote it, at the size of the top line's text.
                Icon {
                    objectName: "authorSymbol"
                    name: card.isUser ? "person.fill" : "sparkle"
                    color: card.isUser ? Theme.secondaryText : Theme.accent
                    size: Theme.iconS
                }
                Text {
                    objectName: "cardAuthor"
                    text: card.author
                    textFormat: Text.PlainText
                    color: Theme.primaryText
                    font: Theme.subheadlineStrong
                }
                Text {
                    text: qsTr("in")
                    textFormat: Text.PlainText
                    color: Theme.secondaryText
                    font: Theme.subheadline
                }
                Text {
                    objectName: "cardChat"
                    Layout.fillWidth: true
                    text: card.conversationTitle
                    textFormat: Text.PlainText
                    color: Theme.primaryText
                    font: Theme.subheadline
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    objectName: "cardDate"
                    visible: card.dateText.length > 0
                    text: card.dateText
                    textFormat: Text.PlainText
                    color: Theme.secondaryText
                    font: Theme.subheadline
                }
            }

            MarkdownView {
                objectName: "cardMarkdown"
                visible: !card.isUser
                width: content.width
                text: visible ? card.shownText : ""
                highlight: card.highlight
                fontSize: Theme.cardTextSize
                rowState: card.list !== null ? card.list.codeStateStore() : null
                rowId: card.id
            }
            ReadingText {
                objectName: "cardPrompt"
                visible: card.isUser
                width: content.width
                text: visible ? inlineStyle.inlineText(card.shownText, card.highlight) : ""
                font: Theme.cardPrompt
                linkHandler: inlineStyle
            }

            PlainButton {
                id: expandButton
                objectName: "expandButton"
                visible: card.isLong
                text: card.expandTitle
                tint: Theme.accent
                font: Theme.callout
                onClicked: card.screen.toggleExpanded(card.id)
                Keys.onBacktabPressed: (event) => { event.accepted = card.tabFrom(false, expandButton) }
            }

            Row {
                objectName: "noteLine"
                visible: !card.editingNote && card.note.length > 0
                width: content.width
                spacing: 6
                Icon {
                    name: "note.text"
                    color: Theme.secondaryText
                    size: Theme.iconS
                    y: 2
                }
                Text {
                    objectName: "noteText"
                    width: parent.width - Theme.iconS - 6
                    text: card.note
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.secondaryText
                    font: Theme.callout
                }
            }

            Column {
                visible: card.editingNote
                width: content.width
                spacing: Theme.spacingS

                FieldFrame {
                    width: parent.width
                    implicitHeight: noteEditor.implicitHeight
                    height: implicitHeight
                    focused: noteEditor.activeFocus

                    TextArea {
                        id: noteEditor
                        objectName: "noteEditor"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        padding: 6
                        wrapMode: TextEdit.Wrap
                        placeholderText: qsTr("Notiz")
                        placeholderTextColor: Theme.placeholderText
                        font: Theme.body
                        color: Theme.primaryText
                        selectionColor: Theme.selection
                        selectedTextColor: Theme.primaryText
                        background: null
                        Accessible.name: qsTr("Notiz")
                        onTextChanged: if (card.editingNote && noteEditor.text !== card.noteDraft) card.screen.setNoteDraft(card.id, noteEditor.text)
                        // Return stores the note; Shift+Return starts a new line.
                        Keys.onReturnPressed: (event) => {
                            if (event.modifiers & Qt.ShiftModifier) { event.accepted = false; return }
                            card.closeEditor()
                        }
                        Keys.onEnterPressed: card.closeEditor()
                        // Tab leaves the editor instead of typing a tab.
                        Keys.onTabPressed: (event) => {
                            noteEditor.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                            event.accepted = true
                        }
                        Keys.onBacktabPressed: (event) => {
                            noteEditor.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                            event.accepted = true
                        }
                    }
                }
                RowLayout {
                    width: parent.width
                    Item { Layout.fillWidth: true }
                    TextButton {
                        objectName: "noteDone"
                        text: qsTr("Fertig")
                        font: Theme.callout
                        onClicked: card.closeEditor()
                    }
                }
            }

            RowLayout {
                id: actions
                objectName: "cardActions"
                // The row with titles when they fit, else the symbols alone.
                readonly property bool iconOnly: content.width < labelledWidth
                readonly property real labelledWidth: {
                    var titles = [qsTr("Im Chat zeigen"), qsTr("Notiz"), qsTr("Gesammelt"), qsTr("Kopieren"),
                                    qsTr("Entfernen")]
                    var sum = 4 * 14
                    for (var i = 0; i < titles.length; ++i)
                        sum += actionMetrics.advanceWidth(titles[i]) + Theme.iconS + 3 * Theme.spacingXS + 2
                    return sum
                }
                width: content.width
                spacing: 14

                CardAction {
                    id: openAction
                    objectName: "openAction"
                    title: qsTr("Im Chat zeigen")
                    iconName: "arrow.uturn.right"
                    iconOnly: actions.iconOnly
                    available: card.canOpen
                    help: card.openHelp
                    onTriggered: card.screen.openInChat(card.id)
                    onTabPressed: (forward) => { openAction.tabTaken = card.tabFrom(forward, openAction.button) }
                }
                CardAction {
                    id: noteAction
                    objectName: "noteAction"
                    title: qsTr("Notiz")
                    iconName: "square.and.pencil"
                    iconOnly: actions.iconOnly
                    onTriggered: card.openEditor()
                    onTabPressed: (forward) => { noteAction.tabTaken = card.tabFrom(forward, noteAction.button) }
                }
                CardAction {
                    id: collectAction
                    objectName: "collectAction"
                    title: card.collected ? qsTr("Gesammelt") : qsTr("Sammeln")
                    iconName: card.collected ? "tray.full.fill" : "tray.and.arrow.down"
                    iconOnly: actions.iconOnly
                    onTriggered: card.screen.toggleCollected(card.id)
                    onTabPressed: (forward) => { collectAction.tabTaken = card.tabFrom(forward, collectAction.button) }
                }
                CardAction {
                    id: copyAction
                    objectName: "copyAction"
                    title: qsTr("Kopieren")
                    iconName: "doc.on.doc"
                    iconOnly: actions.iconOnly
                    onTriggered: card.screen.copy(card.id)
                    onTabPressed: (forward) => { copyAction.tabTaken = card.tabFrom(forward, copyAction.button) }
                }
                Item { Layout.fillWidth: true }
                CardAction {
                    id: removeAction
                    objectName: "removeAction"
                    title: qsTr("Entfernen")
                    iconName: "star.slash"
                    iconOnly: actions.iconOnly
                    onTriggered: card.screen.remove(card.id)
                    onTabPressed: (forward) => { removeAction.tabTaken = card.tabFrom(forward, removeAction.button) }
                }
            }
        }
    }
}
