import QtQuick
import Brinquell

// The transcript's Markdown building blocks over one fixture answer: headings, a paragraph with
// inline styles, nested lists, a quote, a rule, a tag line, a labelled code block, one without
// a language and a table with rows of different lengths; a transcript list of a typed and an
// automated prompt, an answer's text row with its icon bar, an activity group with thumbnails
// and "+N" beside its summary, and a group with thinking, a call with output and a failed call;
// below it attachment chips: short content, long content that scrolls, and one without content.
Rectangle {
    id: gallery
    objectName: "gallery"
    property alias markdown: view
    property alias rowState: rowStates
    property alias rowActions: actions
    property alias transcript: transcript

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

        // A typed prompt with an attachment, an automated prompt, an answer's text row with its
        // icon bar, an activity group with five images and one with thinking, a call with output
        // and a failed call: the test hands in the conversation.
        TranscriptList {
            id: transcript
            objectName: "transcript"
            width: parent.width
            height: contentHeight
            interactive: false
            context: TranscriptContext {
                transcript: transcript.transcript
                rowState: rowStates
                actions: actions
            }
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
    
    }
}
