import QtQuick
import Brinquell

// The transcript's Markdown building blocks over one fixture answer: headings, a paragraph with
// inline styles, nested lists, a quote, a rule, a tag line, a labelled code block, one without
// a language and a table with rows of different lengths; below it attachment chips: short
// content, long content that scrolls, and one without content; a typed and an automated prompt;
// an answer's text row with its icon bar, an activity group with thumbnails and "+N" beside its
// summary, and a group with thinking, a call with output and a failed call.
Rectangle {
    id: gallery
    objectName: "gallery"
    property alias markdown: view
    property alias rowState: rowStates
    property alias rowActions: actions
    // Stored image names, set by the test once the files are in the image folder.
    property var imageNames: []

    width: 760
    height: column.height + 2 * Theme.spacingL
    color: Theme.background

    function logLines(count: int): string {
        var lines = []
        for (var i = 1; i <= count; ++i)
            lines.push("Zeile " + i + ": Sitzung gesichert")
        return lines.join("\n")
    }

    RowViewState {
        id: rowStates
    }
    RowActions {
        id: actions
    }

    Column {
        id: column
        x: Theme.spacingL
        y: Theme.spacingL
        width: gallery.width - 2 * Theme.spacingL
        spacing: Theme.spacingL

        MarkdownView {
            id: view
            objectName: "markdown"
            width: parent.width
            rowState: rowStates
            rowId: "answer-1"
            text: "# Umzug der Sitzungsdateien\n"
                + "Die Dateien liegen jetzt unter `~/.archiv`, **nicht** mehr im Projektordner. "
                + "Mehr dazu im [Handbuch](https://example.org/handbuch).\n\n"
                + "## Schritte\n"
                + "- Ordner anlegen\n"
                + "  - Rechte prüfen\n"
                + "    1. Besitzer\n"
                + "    2. Gruppe\n"
                + "- Dateien kopieren\n\n"
                + "> Alte Dateien bleiben liegen, bis der nächste Lauf sie als gesichert meldet.\n\n"
                + "<next_steps>\n\n"
                + "```swift\n"
                + "let archive = Archive(root: folder)\n"
                + "for file in archive.sessions where file.size > 0 { print(file.name, file.size, file.modified, \"ein sehr langer Aufruf, der über die Breite hinausgeht\") }\n"
                + "```\n\n"
                + "```\n"
                + "rsync -a alt/ neu/\n"
                + "```\n\n"
                + "---\n\n"
                + "| Datei | Größe | Stand |\n"
                + "|---|---|---|\n"
                + "| a.jsonl | 12 KB | heute |\n"
                + "| b.jsonl | 3 KB |\n"
                + "| c.jsonl |\n\n"
                + "### Ergebnis\n"
                + "Alles gesichert."
        }

        UserMessageView {
            objectName: "typedPrompt"
            width: parent.width
            rowId: "prompt-2"
            // Without a transcript the row's marks are asked of the actions (revision: on every change).
            isFavorite: actions.revision >= 0 && actions.isFavorite(rowId)
            isCollected: actions.revision >= 0 && actions.isCollected(rowId)
            rowState: rowStates
            actions: actions
            blocks: [
                { kind: "text", text: "Zieh die Sitzungen bitte nach `~/.archiv` um – **ohne** die alten zu löschen." },
                { kind: "attachment", name: "liste.txt", content: "a.jsonl\nb.jsonl" }
            ]
        }
        UserMessageView {
            objectName: "automatedPrompt"
            width: parent.width
            rowId: "prompt-3"
            // Without a transcript the row's marks are asked of the actions (revision: on every change).
            isFavorite: actions.revision >= 0 && actions.isFavorite(rowId)
            isCollected: actions.revision >= 0 && actions.isCollected(rowId)
            rowState: rowStates
            automatedLabel: "Geplante Aufgabe „Nachtsicherung“"
            actions: actions
            blocks: [
                { kind: "text", text: "Sichere alle neuen Sitzungen." }
            ]
        }
        AttachmentChip {
            width: parent.width
            name: "notizen.txt"
            content: "Erst sichern, dann umziehen."
            rowState: rowStates
            stateKey: "prompt-1/attachment/0"
        }
        AttachmentChip {
            width: parent.width
            name: "protokoll.log"
            content: gallery.logLines(40)
            rowState: rowStates
            stateKey: "prompt-1/attachment/1"
        }
        AttachmentChip {
            width: parent.width
            name: "Bild"
            rowState: rowStates
            stateKey: "prompt-1/attachment/2"
        }
    
        AssistantTextView {
            objectName: "answerRow"
            width: parent.width
            rowId: "a1#0"
            // Without a transcript the row's marks are asked of the actions (revision: on every change).
            isFavorite: actions.revision >= 0 && actions.isFavorite(rowId)
            isCollected: actions.revision >= 0 && actions.isCollected(rowId)
            messageId: "a1"
            text: "Die Sitzungen liegen jetzt unter `~/.archiv`."
            date: new Date(2026, 11, 15, 14, 30)
            rowState: rowStates
            actions: actions
        }
        ActivityView {
            objectName: "imageGroup"
            width: parent.width
            rowId: "a1#a1"
            summary: "5 Bildschirmfotos"
            rowState: rowStates
            blocks: [
                { kind: "tool", name: "screenshot", summary: "Fenster", output: null, isError: false,
                  images: gallery.imageNames.slice(0, 2) },
                { kind: "tool", name: "screenshot", summary: "Dialog", output: null, isError: false,
                  images: gallery.imageNames.slice(2) }
            ]
        }
        ActivityView {
            objectName: "toolGroup"
            width: parent.width
            rowId: "a1#a3"
            summary: "2 Befehle ausgeführt"
            rowState: rowStates
            blocks: [
                { kind: "thinking", text: "Erst die Größen prüfen, dann kopieren." },
                { kind: "tool", name: "Bash", summary: "du -sh ~/.archiv", output: gallery.logLines(30),
                  isError: false, images: null },
                { kind: "tool", name: "Bash", summary: "rm -r ~/.alt", output: "rm: ~/.alt: Keine Berechtigung",
                  isError: true, images: null }
            ]
        }
    }
}
