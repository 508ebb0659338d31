<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>ArchivedImage</name>
    <message>
        <source>Bild vergrößern</source>
        <translation>Enlarge image</translation>
    </message>
</context>
<context>
    <name>BackupSection</name>
    <message>
        <source>Sicherung</source>
        <translation>Backup</translation>
    </message>
    <message>
        <source>Im Hintergrund sichern, auch wenn Brinquell geschlossen ist</source>
        <translation>Back up in the background, even when Brinquell is closed</translation>
    </message>
    <message>
        <source>Rohdaten für „claude --resume“</source>
        <translation>Raw data for “claude --resume”</translation>
    </message>
    <message>
        <source>Alle Sessions</source>
        <translation>All sessions</translation>
    </message>
    <message>
        <source>Nur kurz bevor Claude Code sie löscht</source>
        <translation>Only shortly before Claude Code deletes them</translation>
    </message>
    <message>
        <source>Aus</source>
        <translation>Off</translation>
    </message>
</context>
<context>
    <name>ClaudeTab</name>
    <message>
        <source>Verbindung</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>Über</source>
        <translation>Via</translation>
    </message>
    <message>
        <source>Claude Code (dein Claude-Abo)</source>
        <translation>Claude Code (your Claude subscription)</translation>
    </message>
    <message>
        <source>Anthropic API (API-Schlüssel)</source>
        <translation>Anthropic API (API key)</translation>
    </message>
    <message>
        <source>Pfad zur claude-CLI</source>
        <translation>Path to the claude CLI</translation>
    </message>
    <message>
        <source>Nutzt dein angemeldetes Claude-Abo. Es wird keine neue Sitzung im Verlauf angelegt.</source>
        <translation>Uses your signed-in Claude subscription. No new session is added to the history.</translation>
    </message>
    <message>
        <source>API-Schlüssel</source>
        <translation>API key</translation>
    </message>
    <message>
        <source>Gespeichert – zum Ersetzen neu eingeben</source>
        <translation>Stored – type a new key to replace it</translation>
    </message>
    <message>
        <source>Modell</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>Verbindung testen</source>
        <translation>Test connection</translation>
    </message>
    <message>
        <source>Nicht gespeichert – %1</source>
        <translation>Not stored – %1</translation>
    </message>
</context>
<context>
    <name>CodeBlockView</name>
    <message>
        <source>Kopiert</source>
        <translation>Copied</translation>
    </message>
    <message>
        <source>Kopieren</source>
        <translation>Copy</translation>
    </message>
</context>
<context>
    <name>CollectionButton</name>
    <message>
        <source>Sammlung</source>
        <translation>Collection</translation>
    </message>
    <message>
        <source>Sammlung ein-/ausblenden (%1)</source>
        <translation>Show/hide collection (%1)</translation>
    </message>
</context>
<context>
    <name>CollectionContent</name>
    <message>
        <source>Inhalt</source>
        <translation>Contents</translation>
    </message>
    <message>
        <source>Füge Chats (Strg+D) oder einzelne Nachrichten hinzu.</source>
        <translation>Add chats (Ctrl+D) or single messages.</translation>
    </message>
</context>
<context>
    <name>CollectionHandover</name>
    <message>
        <source>Ziel des neuen Chats</source>
        <translation>Goal of the new chat</translation>
    </message>
    <message>
        <source>z. B. „Die macOS-VM für Tests fertig einrichten und Snapshots automatisieren“</source>
        <translation>e.g. “Finish setting up the macOS VM for tests and automate snapshots”</translation>
    </message>
    <message>
        <source>Claude wählt danach aus, was für die Weiterarbeit wirklich gebraucht wird.</source>
        <translation>Claude then picks what is really needed to carry on.</translation>
    </message>
    <message>
        <source>Übergabedokument erstellen</source>
        <translation>Create handover document</translation>
    </message>
    <message>
        <source>Prompt für neuen Chat erstellen</source>
        <translation>Create prompt for a new chat</translation>
    </message>
    <message>
        <source>Bisherige Ergebnisse</source>
        <translation>Previous results</translation>
    </message>
</context>
<context>
    <name>CollectionItemMenu</name>
    <message>
        <source>Chat öffnen</source>
        <translation>Open chat</translation>
    </message>
    <message>
        <source>Ganzen Chat verwenden</source>
        <translation>Use the whole chat</translation>
    </message>
    <message>
        <source>Entfernen</source>
        <translation>Remove</translation>
    </message>
</context>
<context>
    <name>CollectionItemRow</name>
    <message>
        <source>Entfernen</source>
        <translation>Remove</translation>
    </message>
</context>
<context>
    <name>CollectionPanel</name>
    <message>
        <source>Schließen</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Noch keine Sammlung</source>
        <translation>No collection yet</translation>
    </message>
    <message>
        <source>Sammlung anlegen</source>
        <translation>Create collection</translation>
    </message>
    <message>
        <source>Neue Sammlung</source>
        <translation>New collection</translation>
    </message>
    <message>
        <source>Umbenennen …</source>
        <translation>Rename …</translation>
    </message>
    <message>
        <source>Sammlung löschen</source>
        <translation>Delete collection</translation>
    </message>
</context>
<context>
    <name>ConversationHeader</name>
    <message>
        <source>Vorheriger Treffer</source>
        <translation>Previous match</translation>
    </message>
    <message>
        <source>Nächster Treffer</source>
        <translation>Next match</translation>
    </message>
    <message>
        <source>Werkzeuge ausblenden</source>
        <translation>Hide tools</translation>
    </message>
    <message>
        <source>Werkzeuge einblenden</source>
        <translation>Show tools</translation>
    </message>
    <message>
        <source>Blendet die Zeilen mit Werkzeugaufrufen aus (z. B. „5 Befehle ausgeführt“ samt Screenshots), damit nur das Gespräch bleibt.</source>
        <translation>Hides the rows with tool calls (e.g. “5 commands run” with their screenshots) so that only the conversation remains.</translation>
    </message>
    <message>
        <source>Zeigt wieder die Zeilen mit Werkzeugaufrufen an (z. B. „5 Befehle ausgeführt“ samt Screenshots).</source>
        <translation>Shows the rows with tool calls again (e.g. “5 commands run” with their screenshots).</translation>
    </message>
    <message>
        <source>Zurücklegen</source>
        <translation>Put back</translation>
    </message>
    <message>
        <source>Gelöschte Session an Claude Code zurückgeben, damit „claude --resume“ wieder geht</source>
        <translation>Give the deleted session back to Claude Code so that “claude --resume” works again</translation>
    </message>
    <message>
        <source>Markdown</source>
        <translation>Markdown</translation>
    </message>
    <message>
        <source>Chat als Markdown-Datei sichern</source>
        <translation>Save chat as Markdown file</translation>
    </message>
    <message>
        <source>Gesammelt</source>
        <translation>Collected</translation>
    </message>
    <message>
        <source>Sammeln</source>
        <translation>Collect</translation>
    </message>
    <message>
        <source>Ganzen Chat zur Sammlung hinzufügen (%1)</source>
        <translation>Add the whole chat to the collection (%1)</translation>
    </message>
</context>
<context>
    <name>ConversationList</name>
    <message>
        <source>Aus Sammlung entfernen</source>
        <translation>Remove from collection</translation>
    </message>
    <message>
        <source>Zur Sammlung hinzufügen</source>
        <translation>Add to collection</translation>
    </message>
    <message>
        <source>Titel kopieren</source>
        <translation>Copy title</translation>
    </message>
    <message>
        <source>Chats</source>
        <translation>Chats</translation>
    </message>
</context>
<context>
    <name>ConversationRow</name>
    <message>
        <source>Automatisch – von einer Routine oder einer anderen Session gestartet</source>
        <translation>Automatic – started by a routine or another session</translation>
    </message>
    <message>
        <source>Archiviert – Original wurde von Claude Code gelöscht</source>
        <translation>Archived – the original was deleted by Claude Code</translation>
    </message>
    <message>
        <source>%1 Treffer</source>
        <translation>%1 matches</translation>
    </message>
    <message>
        <source>·</source>
        <translation>·</translation>
    </message>
    <message>
        <source>1 Treffer</source>
        <translation>1 match</translation>
    </message>
</context>
<context>
    <name>DateGrouping</name>
    <message>
        <source>Heute</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>Gestern</source>
        <translation>Yesterday</translation>
    </message>
    <message>
        <source>Letzte 7 Tage</source>
        <translation>Previous 7 days</translation>
    </message>
    <message>
        <source>Letzte 30 Tage</source>
        <translation>Previous 30 days</translation>
    </message>
</context>
<context>
    <name>DesktopChooser</name>
    <message>
        <source>Sichern</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>DialogHost</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ErrorAlert</name>
    <message>
        <source>Fehler</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>FavoriteCard</name>
    <message>
        <source>in</source>
        <translation>in</translation>
    </message>
    <message>
        <source>Notiz</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Fertig</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Im Chat zeigen</source>
        <translation>Show in chat</translation>
    </message>
    <message>
        <source>Gesammelt</source>
        <translation>Collected</translation>
    </message>
    <message>
        <source>Kopieren</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Entfernen</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Sammeln</source>
        <translation>Collect</translation>
    </message>
</context>
<context>
    <name>FavoriteList</name>
    <message>
        <source>Favoriten</source>
        <translation>Favourites</translation>
    </message>
</context>
<context>
    <name>FavoritesScreen</name>
    <message>
        <source>Nach Datum</source>
        <translation>By date</translation>
    </message>
    <message>
        <source>Nach Chat</source>
        <translation>By chat</translation>
    </message>
    <message>
        <source>Datum</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Chat</source>
        <translation>Chat</translation>
    </message>
    <message>
        <source>Favoriten</source>
        <translation>Favourites</translation>
    </message>
    <message>
        <source>Gruppierung</source>
        <translation>Grouping</translation>
    </message>
    <message>
        <source>Alle sammeln</source>
        <translation>Collect all</translation>
    </message>
    <message>
        <source>Alle angezeigten Favoriten zur aktiven Sammlung hinzufügen</source>
        <translation>Add all shown favourites to the active collection</translation>
    </message>
    <message>
        <source>Filter aufheben</source>
        <translation>Clear filter</translation>
    </message>
    <message>
        <source>Klicke im Chat unter einer Nachricht auf ☆, um sie hier zu sammeln.</source>
        <translation>Click ☆ below a message in a chat to keep it here.</translation>
    </message>
</context>
<context>
    <name>FileChooser</name>
    <message>
        <source>Übergeordneter Ordner</source>
        <translation>Parent folder</translation>
    </message>
    <message>
        <source>Ordner</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>Inhalt des Ordners</source>
        <translation>Folder contents</translation>
    </message>
    <message>
        <source>Dieser Ordner ist leer.</source>
        <translation>This folder is empty.</translation>
    </message>
    <message>
        <source>Dateitypen: %1</source>
        <translation>File types: %1</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Ordner wählen</source>
        <translation>Choose folder</translation>
    </message>
    <message>
        <source>Öffnen</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Dateiname</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>Dieser Ordner hat keine Unterordner.</source>
        <translation>This folder has no subfolders.</translation>
    </message>
    <message>
        <source>Keine passende Datei in diesem Ordner.</source>
        <translation>No matching file in this folder.</translation>
    </message>
    <message>
        <source>Sichern</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Ersetzen</source>
        <translation>Replace</translation>
    </message>
</context>
<context>
    <name>GeneralTab</name>
    <message>
        <source>Sprache</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Sprache der App</source>
        <translation>App language</translation>
    </message>
    <message>
        <source>Systemsprache</source>
        <translation>System language</translation>
    </message>
    <message>
        <source>Wird nach einem Neustart der App wirksam.</source>
        <translation>Takes effect after the app restarts.</translation>
    </message>
    <message>
        <source>Jetzt neu starten</source>
        <translation>Restart now</translation>
    </message>
    <message>
        <source>Darstellung</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>Antworten in Serifenschrift (wie Claude)</source>
        <translation>Answers in a serif font (like Claude)</translation>
    </message>
    <message>
        <source>Schriftgröße</source>
        <translation>Font size</translation>
    </message>
    <message>
        <source>Werkzeugaufrufe anzeigen</source>
        <translation>Show tool calls</translation>
    </message>
    <message>
        <source>Denkprozess in Werkzeuggruppen anzeigen</source>
        <translation>Show thinking in tool groups</translation>
    </message>
    <message>
        <source>Claude Code</source>
        <translation>Claude Code</translation>
    </message>
    <message>
        <source>Projektordner</source>
        <translation>Projects folder</translation>
    </message>
    <message>
        <source>Sitzungen von Routinen und anderen Sessions zeigen</source>
        <translation>Show sessions started by routines and other sessions</translation>
    </message>
    <message>
        <source>Archiv: Sitzungen bleiben erhalten, auch wenn Claude Code sie löscht.</source>
        <translation>Archive: sessions are kept, even when Claude Code deletes them.</translation>
    </message>
    <message>
        <source>Neu einlesen</source>
        <translation>Reload</translation>
    </message>
</context>
<context>
    <name>HandoverSheet</name>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Neu erzeugen</source>
        <translation>Generate again</translation>
    </message>
    <message>
        <source>Schließen</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>ImageViewerSheet</name>
    <message>
        <source>Vorheriges Bild</source>
        <translation>Previous image</translation>
    </message>
    <message>
        <source>Nächstes Bild</source>
        <translation>Next image</translation>
    </message>
    <message>
        <source>Kopieren</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Mit Standardprogramm öffnen</source>
        <translation>Open with default application</translation>
    </message>
    <message>
        <source>Schließen</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>ImageViews</name>
    <message>
        <source>+%1</source>
        <translation>+%1</translation>
    </message>
    <message>
        <source>%1 von %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>%1 × %2 px</source>
        <translation>%1 × %2 px</translation>
    </message>
</context>
<context>
    <name>ImportPanel</name>
    <message>
        <source>claude.ai-Datenexport auswählen</source>
        <translation>Choose a claude.ai data export</translation>
    </message>
    <message>
        <source>ZIP-Datei, entpackten Ordner oder conversations.json auswählen</source>
        <translation>Choose the ZIP file, the unpacked folder or conversations.json</translation>
    </message>
    <message>
        <source>ZIP-Archiv oder JSON-Datei (*.zip *.json)</source>
        <translation>ZIP archive or JSON file (*.zip *.json)</translation>
    </message>
    <message>
        <source>Entpackten Ordner wählen</source>
        <translation>Choose unpacked folder</translation>
    </message>
    <message>
        <source>Den entpackten Ordner des claude.ai-Datenexports auswählen</source>
        <translation>Choose the unpacked folder of the claude.ai data export</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>&amp;Datei</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>claude.ai-Export &amp;importieren …</source>
        <translation>&amp;Import claude.ai export …</translation>
    </message>
    <message>
        <source>Entpackten &amp;Ordner wählen …</source>
        <translation>Choose &amp;unpacked folder …</translation>
    </message>
    <message>
        <source>&amp;Verlauf neu einlesen</source>
        <translation>&amp;Reload history</translation>
    </message>
    <message>
        <source>&amp;Einstellungen …</source>
        <translation>&amp;Settings …</translation>
    </message>
    <message>
        <source>&amp;Beenden</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>&amp;Sammlung</source>
        <translation>&amp;Collection</translation>
    </message>
    <message>
        <source>&amp;Sammlung ausblenden</source>
        <translation>&amp;Hide collection</translation>
    </message>
    <message>
        <source>&amp;Sammlung einblenden</source>
        <translation>&amp;Show collection</translation>
    </message>
    <message>
        <source>Aktuellen &amp;Chat sammeln</source>
        <translation>Collect current &amp;chat</translation>
    </message>
    <message>
        <source>&amp;Favoriten anzeigen</source>
        <translation>Show &amp;favourites</translation>
    </message>
</context>
<context>
    <name>NavButton</name>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
</context>
<context>
    <name>PathRow</name>
    <message>
        <source>Wählen …</source>
        <translation>Choose …</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>„%1“ ließ sich nicht lesen und wurde als „%2“ beiseitegelegt.</source>
        <translation>“%1” could not be read and was set aside as “%2”.</translation>
    </message>
</context>
<context>
    <name>RenameDialog</name>
    <message>
        <source>Sammlung umbenennen</source>
        <translation>Rename collection</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Umbenennen</source>
        <translation>Rename</translation>
    </message>
</context>
<context>
    <name>ResultActions</name>
    <message>
        <source>Kopieren</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Sichern …</source>
        <translation>Save …</translation>
    </message>
    <message>
        <source>Kopieren &amp; Claude öffnen</source>
        <translation>Copy &amp; open Claude</translation>
    </message>
    <message>
        <source>Text in die Zwischenablage legen und die Claude-App öffnen – dort einfach einfügen (Strg+V)</source>
        <translation>Put the text on the clipboard and open the Claude app – just paste it there (Ctrl+V)</translation>
    </message>
</context>
<context>
    <name>ResultBody</name>
    <message>
        <source>Ansicht</source>
        <translation>View</translation>
    </message>
    <message>
        <source>Vorschau</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>Markdown bearbeiten</source>
        <translation>Edit Markdown</translation>
    </message>
    <message>
        <source>%1 Zeichen</source>
        <translation>%1 characters</translation>
    </message>
    <message>
        <source>1 Zeichen</source>
        <translation>1 character</translation>
    </message>
</context>
<context>
    <name>ResultMenu</name>
    <message>
        <source>Löschen</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>ResultViewer</name>
    <message>
        <source>Schließen</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>RowActionSet</name>
    <message>
        <source>Favorit entfernen</source>
        <translation>Remove favourite</translation>
    </message>
    <message>
        <source>Als Favorit markieren</source>
        <translation>Mark as favourite</translation>
    </message>
    <message>
        <source>Aus Sammlung entfernen</source>
        <translation>Remove from collection</translation>
    </message>
    <message>
        <source>Nachricht sammeln</source>
        <translation>Collect message</translation>
    </message>
    <message>
        <source>Kopieren</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Text kopieren</source>
        <translation>Copy text</translation>
    </message>
</context>
<context>
    <name>SearchField</name>
    <message>
        <source>Mehrere Begriffe werden UND-verknüpft, &quot;Phrasen&quot; in Anführungszeichen</source>
        <translation>Several terms must all match; put &quot;phrases&quot; in quotation marks</translation>
    </message>
    <message>
        <source>Chats durchsuchen</source>
        <translation>Search chats</translation>
    </message>
    <message>
        <source>Suche leeren</source>
        <translation>Clear search</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Einstellungen</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Allgemein</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Claude</source>
        <translation>Claude</translation>
    </message>
</context>
<context>
    <name>SidebarFooter</name>
    <message>
        <source>%1 Chats</source>
        <translation>%1 chats</translation>
    </message>
    <message>
        <source>Neue Nachrichten aus Claude Code erscheinen automatisch, ohne neu einzulesen.</source>
        <translation>New messages from Claude Code appear automatically, without reloading.</translation>
    </message>
    <message>
        <source>Importieren / neu einlesen</source>
        <translation>Import / reload</translation>
    </message>
    <message>
        <source>claude.ai-Export importieren …</source>
        <translation>Import claude.ai export …</translation>
    </message>
    <message>
        <source>Entpackten Ordner wählen …</source>
        <translation>Choose unpacked folder …</translation>
    </message>
    <message>
        <source>Verlauf neu einlesen</source>
        <translation>Reload history</translation>
    </message>
    <message>
        <source>1 Chat</source>
        <translation>1 chat</translation>
    </message>
</context>
<context>
    <name>SidebarView</name>
    <message>
        <source>Favoriten</source>
        <translation>Favourites</translation>
    </message>
    <message>
        <source>1 Treffer</source>
        <translation>1 match</translation>
    </message>
    <message>
        <source>%1 Treffer</source>
        <translation>%1 matches</translation>
    </message>
    <message>
        <source>Suche läuft …</source>
        <translation>Searching …</translation>
    </message>
    <message>
        <source>Chats werden geladen …</source>
        <translation>Loading chats …</translation>
    </message>
    <message>
        <source>Keine Treffer</source>
        <translation>No matches</translation>
    </message>
    <message>
        <source>Noch keine Chats</source>
        <translation>No chats yet</translation>
    </message>
</context>
<context>
    <name>SourcePicker</name>
    <message>
        <source>Quelle</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>Alle</source>
        <translation>All</translation>
    </message>
</context>
<context>
    <name>Welcome</name>
    <message>
        <source>Claude-Code-Sitzungen</source>
        <translation>Claude Code sessions</translation>
    </message>
    <message>
        <source>claude.ai-Chats</source>
        <translation>claude.ai chats</translation>
    </message>
    <message>
        <source>Favoriten</source>
        <translation>Favourites</translation>
    </message>
    <message>
        <source>archiviert</source>
        <translation>archived</translation>
    </message>
    <message>
        <source>Claude Code &amp; Code-Tab der Desktop-App</source>
        <translation>Claude Code &amp; the desktop app’s Code tab</translation>
    </message>
    <message>
        <source>Werden automatisch aus ~/.claude/projects gelesen – vollständig, auch wenn die Claude-App bei großen Sitzungen frühere Nachrichten ausblendet. Sitzungen, die Claude Code nach einiger Zeit löscht, bleiben hier archiviert erhalten.</source>
        <translation>Read automatically from ~/.claude/projects – complete, even when the Claude app hides earlier messages of large sessions. Sessions that Claude Code deletes after a while stay archived here.</translation>
    </message>
    <message>
        <source>Chats aus claude.ai und der Desktop-App</source>
        <translation>Chats from claude.ai and the desktop app</translation>
    </message>
    <message>
        <source>Diese liegen nur in der Cloud. Fordere unter claude.ai → Einstellungen → Datenschutz → „Daten exportieren“ einen Export an und importiere die ZIP-Datei aus der E-Mail hier (oder ziehe sie ins Fenster).</source>
        <translation>These live only in the cloud. Request an export under claude.ai → Settings → Privacy → “Export data” and import the ZIP file from the e-mail here (or drop it onto the window).</translation>
    </message>
    <message>
        <source>Export importieren …</source>
        <translation>Import export …</translation>
    </message>
    <message>
        <source>Sammeln &amp; übergeben</source>
        <translation>Collect &amp; hand over</translation>
    </message>
    <message>
        <source>Sammle ganze Chats oder einzelne Nachrichten (%1 bzw. Symbol beim Überfahren einer Nachricht). Claude erstellt daraus ein Übergabedokument oder einen optimierten Start-Prompt für einen neuen Chat.</source>
        <translation>Collect whole chats or single messages (%1, or the symbol shown when hovering over a message). From them Claude writes a handover document or an optimised starting prompt for a new chat.</translation>
    </message>
    <message>
        <source>Sammlung öffnen</source>
        <translation>Open collection</translation>
    </message>
    <message>
        <source>Guten Morgen</source>
        <translation>Good morning</translation>
    </message>
    <message>
        <source>Guten Tag</source>
        <translation>Good afternoon</translation>
    </message>
    <message>
        <source>Guten Abend</source>
        <translation>Good evening</translation>
    </message>
</context>
<context>
    <name>WhatsNewSheet</name>
    <message>
        <source>Neu in Brinquell 2.0</source>
        <translation>New in Brinquell 2.0</translation>
    </message>
    <message>
        <source>Sicherung im Hintergrund</source>
        <translation>Background backup</translation>
    </message>
    <message>
        <source>Brinquell sichert alle drei Stunden, auch wenn die App geschlossen ist. Abschalten lässt sich das in den Einstellungen.</source>
        <translation>Brinquell backs up every three hours, even when the app is closed. You can turn this off in the settings.</translation>
    </message>
    <message>
        <source>Die Sicherung im Hintergrund braucht einen systemd-Benutzerdienst, und hier ist keiner erreichbar. Solange Brinquell geöffnet ist, sichert die App selbst.</source>
        <translation>Background backup needs a systemd user manager, and none can be reached here. While Brinquell is open, the app backs up by itself.</translation>
    </message>
    <message>
        <source>Los geht’s</source>
        <translation>Let’s go</translation>
    </message>
</context>
<context>
    <name>brinquell::AIBackend</name>
    <message>
        <source>Claude Code (dein Claude-Abo)</source>
        <translation>Claude Code (your Claude subscription)</translation>
    </message>
    <message>
        <source>Anthropic API (API-Schlüssel)</source>
        <translation>Anthropic API (API key)</translation>
    </message>
</context>
<context>
    <name>brinquell::AnthropicAPI</name>
    <message>
        <source>Unbekannter Fehler</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>Nicht unterstützte API-Adresse (nur https): %1</source>
        <translation>Unsupported API address (https only): %1</translation>
    </message>
</context>
<context>
    <name>brinquell::BackgroundService</name>
    <message>
        <source>Der Programmpfad lässt sich nicht in eine systemd-Unit schreiben: %1</source>
        <translation>The program path cannot be written into a systemd unit: %1</translation>
    </message>
</context>
<context>
    <name>brinquell::BackupSettingsStore</name>
    <message>
        <source>Letzter Lauf: %1.</source>
        <translation>Last run: %1.</translation>
    </message>
    <message>
        <source>Einrichten des systemd-Timers fehlgeschlagen: %1</source>
        <translation>Setting up the systemd timer failed: %1</translation>
    </message>
    <message>
        <source>Nur in der installierten App verfügbar. Solange Brinquell geöffnet ist, sichert die App selbst.</source>
        <translation>Only available in the installed app. While Brinquell is open, the app backs up by itself.</translation>
    </message>
    <message>
        <source>Kein systemd-Benutzerdienst erreichbar. Solange Brinquell geöffnet ist, sichert die App selbst.</source>
        <translation>No systemd user manager can be reached. While Brinquell is open, the app backs up by itself.</translation>
    </message>
    <message>
        <source>Die systemd-Unit startet %1, dort liegt aber kein Programm mehr. Sichern im Hintergrund aus- und wieder einschalten richtet sie auf dieses Programm ein.</source>
        <translation>The systemd unit starts %1, but no program is there any more. Turning background backup off and on again points it at this program.</translation>
    </message>
    <message>
        <source>Aktiv: sichert alle drei Stunden neue und geänderte Sessions.</source>
        <translation>Active: backs up new and changed sessions every three hours.</translation>
    </message>
    <message>
        <source>Gestört: Der systemd-Timer meldet einen fehlgeschlagenen Lauf (systemctl --user status org.brinquell.Brinquell.archiver.service).</source>
        <translation>Failing: the systemd timer reports a failed run (systemctl --user status org.brinquell.Brinquell.archiver.service).</translation>
    </message>
    <message>
        <source>Aus: Brinquell sichert nur, solange die App geöffnet ist.</source>
        <translation>Off: Brinquell backs up only while the app is open.</translation>
    </message>
    <message>
        <source>Eine komprimierte Kopie der Verlaufsdateien. Damit lässt sich eine von Claude Code gelöschte Session zurücklegen und fortsetzen. Bereits Kopiertes bleibt erhalten.</source>
        <translation>A compressed copy of the history files. With it, a session that Claude Code deleted can be put back and resumed. What was copied already is kept.</translation>
    </message>
    <message>
        <source>Belegt: %1.</source>
        <translation>In use: %1.</translation>
    </message>
</context>
<context>
    <name>brinquell::ChatRecords</name>
    <message>
        <source>Geplante Aufgabe „%1“</source>
        <translation>Scheduled task “%1”</translation>
    </message>
    <message>
        <source>Nachricht von „%1“</source>
        <translation>Message from “%1”</translation>
    </message>
    <message>
        <source>Nachricht einer anderen Session</source>
        <translation>Message from another session</translation>
    </message>
    <message>
        <source>Automatischer Auftrag</source>
        <translation>Automated request</translation>
    </message>
</context>
<context>
    <name>brinquell::ClaudeAIImporter</name>
    <message>
        <source>Im ausgewählten Export wurde keine conversations.json gefunden.</source>
        <translation>No conversations.json was found in the selected export.</translation>
    </message>
    <message>
        <source>Das ZIP-Archiv konnte nicht entpackt werden.</source>
        <translation>The ZIP archive could not be unpacked.</translation>
    </message>
    <message>
        <source>Die Datei hat nicht das erwartete Format eines claude.ai-Exports.</source>
        <translation>The file does not have the expected format of a claude.ai export.</translation>
    </message>
    <message>
        <source>Die conversations.json im ZIP-Archiv wäre entpackt zu groß für den verfügbaren Speicher; das Archiv wurde nicht importiert.</source>
        <translation>Unpacked, the conversations.json in the ZIP archive would be too large for the available memory; the archive was not imported.</translation>
    </message>
    <message>
        <source>Unbenannter Chat</source>
        <translation>Untitled chat</translation>
    </message>
    <message>
        <source>Werkzeug</source>
        <translation>Tool</translation>
    </message>
    <message>
        <source>Datei</source>
        <translation>File</translation>
    </message>
</context>
<context>
    <name>brinquell::ClaudeServiceError</name>
    <message>
        <source>Exit-Code </source>
        <translation>Exit code </translation>
    </message>
    <message>
        <source>Claude Code meldet einen Fehler: </source>
        <translation>Claude Code reports an error: </translation>
    </message>
    <message>
        <source>API-Fehler: </source>
        <translation>API error: </translation>
    </message>
    <message>
        <source>Die Claude-Code-CLI wurde nicht gefunden. Pfad in den Einstellungen prüfen oder auf API-Schlüssel umstellen.</source>
        <translation>The Claude Code CLI was not found. Check the path in the settings or switch to an API key.</translation>
    </message>
    <message>
        <source>Kein API-Schlüssel hinterlegt (Einstellungen → Claude).</source>
        <translation>No API key stored (Settings → Claude).</translation>
    </message>
    <message>
        <source>Claude hat die Anfrage abgelehnt.</source>
        <translation>Claude declined the request.</translation>
    </message>
    <message>
        <source>Claude hat keinen Text geliefert.</source>
        <translation>Claude returned no text.</translation>
    </message>
</context>
<context>
    <name>brinquell::ClaudeSettingsStore</name>
    <message>
        <source>Wird im Schlüsselbund des Systems (Secret Service) gespeichert. Abrechnung über die Anthropic-API.</source>
        <translation>Kept in the system keyring (Secret Service). Billed through the Anthropic API.</translation>
    </message>
    <message>
        <source>Kein Schlüsselbund erreichbar: Es gibt keine D-Bus-Sitzung.</source>
        <translation>No keyring within reach: there is no D-Bus session.</translation>
    </message>
    <message>
        <source>Kein Schlüsselbund erreichbar: libsecret ist nicht installiert.</source>
        <translation>No keyring within reach: libsecret is not installed.</translation>
    </message>
    <message>
        <source>Der Schlüsselbund hat den Schlüssel abgelehnt.</source>
        <translation>The keyring refused the key.</translation>
    </message>
    <message>
        <source>Der API-Schlüssel wurde nicht gespeichert. %1</source>
        <translation>The API key was not stored. %1</translation>
    </message>
    <message>
        <source>Kein Schlüsselbund erreichbar: Es läuft kein Schlüsselbund-Dienst (Secret Service).</source>
        <translation>No keyring within reach: no keyring service (Secret Service) is running.</translation>
    </message>
    <message>
        <source>Die Abfrage des Schlüsselbunds wurde abgebrochen.</source>
        <translation>The keyring’s prompt was cancelled.</translation>
    </message>
    <message>
        <source>Der Schlüsselbund ist gesperrt. Entsperre ihn und gib den Schlüssel erneut ein.</source>
        <translation>The keyring is locked. Unlock it and enter the key again.</translation>
    </message>
    <message>
        <source>Der Schlüsselbund hat nicht rechtzeitig geantwortet.</source>
        <translation>The keyring did not answer in time.</translation>
    </message>
    <message>
        <source>Der Schlüsselbund meldet einen Fehler: %1</source>
        <translation>The keyring reports an error: %1</translation>
    </message>
</context>
<context>
    <name>brinquell::CollectionEditing</name>
    <message>
        <source>Neue Sammlung</source>
        <translation>New collection</translation>
    </message>
</context>
<context>
    <name>brinquell::CollectionPanelModel</name>
    <message>
        <source>Sammlung</source>
        <translation>Collection</translation>
    </message>
    <message>
        <source>Sammlung %1</source>
        <translation>Collection %1</translation>
    </message>
    <message>
        <source>Sammlung löschen?</source>
        <translation>Delete collection?</translation>
    </message>
    <message>
        <source>„%1“ wird mit ihren Einträgen und Ergebnissen gelöscht.</source>
        <translation>“%1” will be deleted with its items and results.</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Löschen</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Nicht gefunden</source>
        <translation>Not found</translation>
    </message>
    <message>
        <source>Ganzer Chat</source>
        <translation>Whole chat</translation>
    </message>
    <message>
        <source>1 ausgewählte Nachricht</source>
        <translation>1 selected message</translation>
    </message>
    <message>
        <source>%1 ausgewählte Nachrichten</source>
        <translation>%1 selected messages</translation>
    </message>
    <message>
        <source>Umfang: ca. %1 Token</source>
        <translation>Size: approx. %1 tokens</translation>
    </message>
    <message>
        <source>wird in ca. %1 Schritten vorverdichtet</source>
        <translation>will be condensed in approx. %1 steps first</translation>
    </message>
    <message>
        <source>Sammlung ohne Namen</source>
        <translation>Unnamed collection</translation>
    </message>
</context>
<context>
    <name>brinquell::CollectionRecords</name>
    <message>
        <source>Übergabedokument</source>
        <translation>Handover document</translation>
    </message>
    <message>
        <source>Prompt für neuen Chat</source>
        <translation>Prompt for a new chat</translation>
    </message>
</context>
<context>
    <name>brinquell::CollectionStore</name>
    <message>
        <source>Die Sammlungen ließen sich nicht in „%1“ speichern.</source>
        <translation>The collections could not be saved to “%1”.</translation>
    </message>
</context>
<context>
    <name>brinquell::ConversationHeaderText</name>
    <message>
        <source>1 Nachricht von dir</source>
        <translation>1 message from you</translation>
    </message>
    <message>
        <source>%1 Nachrichten von dir</source>
        <translation>%1 messages from you</translation>
    </message>
    <message>
        <source>automatisch</source>
        <translation>automated</translation>
    </message>
    <message>
        <source>archiviert</source>
        <translation>archived</translation>
    </message>
    <message>
        <source>Keine Treffer</source>
        <translation>No matches</translation>
    </message>
    <message>
        <source>%1 von %2</source>
        <translation>%1 of %2</translation>
    </message>
</context>
<context>
    <name>brinquell::FavoritesScreenModel</name>
    <message>
        <source>Suche „%1“</source>
        <translation>Search “%1”</translation>
    </message>
    <message>
        <source>nur %1</source>
        <translation>only %1</translation>
    </message>
    <message>
        <source>%1 von %2 Favoriten · gefiltert nach %3</source>
        <translation>%1 of %2 favourites · filtered by %3</translation>
    </message>
    <message>
        <source>Noch keine Favoriten</source>
        <translation>No favourites yet</translation>
    </message>
    <message>
        <source>Kein Favorit passt zum Filter</source>
        <translation>No favourite matches the filter</translation>
    </message>
    <message>
        <source>Alle %1 Favoriten anzeigen</source>
        <translation>Show all %1 favourites</translation>
    </message>
    <message>
        <source>Du</source>
        <translation>You</translation>
    </message>
    <message>
        <source>Weniger anzeigen</source>
        <translation>Show less</translation>
    </message>
    <message>
        <source>Ganze Nachricht anzeigen</source>
        <translation>Show whole message</translation>
    </message>
    <message>
        <source>Im Chat zeigen</source>
        <translation>Show in chat</translation>
    </message>
    <message>
        <source>Die Bibliothek wird noch geladen.</source>
        <translation>The library is still loading.</translation>
    </message>
    <message>
        <source>Dieser Chat ist nicht mehr in der Bibliothek.</source>
        <translation>This chat is no longer in the library.</translation>
    </message>
</context>
<context>
    <name>brinquell::FavoritesStore</name>
    <message>
        <source>Die Favoriten ließen sich nicht in „%1“ speichern.</source>
        <translation>The favourites could not be saved to “%1”.</translation>
    </message>
</context>
<context>
    <name>brinquell::HandoverGenerator</name>
    <message>
        <source>Abgebrochen.</source>
        <translation>Cancelled.</translation>
    </message>
</context>
<context>
    <name>brinquell::HandoverSheetModel</name>
    <message>
        <source>· %1</source>
        <translation>· %1</translation>
    </message>
    <message>
        <source>Claude schreibt …</source>
        <translation>Claude is writing …</translation>
    </message>
    <message>
        <source>Verdichten %1/%2</source>
        <translation>Condensing %1/%2</translation>
    </message>
    <message>
        <source>Fertig – du kannst den Text noch bearbeiten</source>
        <translation>Done – you can still edit the text</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Claude liest die gesammelten Chats …</source>
        <translation>Claude is reading the collected chats …</translation>
    </message>
    <message>
        <source>Große Sammlung – verdichte Abschnitt %1 von %2 …</source>
        <translation>Large collection – condensing part %1 of %2 …</translation>
    </message>
    <message>
        <source>Abgebrochen.</source>
        <translation>Cancelled.</translation>
    </message>
</context>
<context>
    <name>brinquell::HandoverWriter</name>
    <message>
        <source>Abgebrochen.</source>
        <translation>Cancelled.</translation>
    </message>
</context>
<context>
    <name>brinquell::Keychain</name>
    <message>
        <source>Standard-Schlüsselbund</source>
        <translation>Default keyring</translation>
    </message>
</context>
<context>
    <name>brinquell::LibraryLoader</name>
    <message>
        <source>Lade Chats …</source>
        <translation>Loading chats …</translation>
    </message>
    <message>
        <source>Claude-Code-Sitzungen: %1 von %2</source>
        <translation>Claude Code sessions: %1 of %2</translation>
    </message>
</context>
<context>
    <name>brinquell::LibraryStore</name>
    <message>
        <source>Rohkopien ließen sich nicht sichern: %1</source>
        <translation>Raw copies could not be saved: %1</translation>
    </message>
</context>
<context>
    <name>brinquell::MarkdownExport</name>
    <message>
        <source>Chat als Markdown-Datei sichern</source>
        <translation>Save chat as Markdown file</translation>
    </message>
    <message>
        <source>Die Markdown-Datei ließ sich nicht sichern: %1</source>
        <translation>The Markdown file could not be saved: %1</translation>
    </message>
    <message>
        <source>Markdown (*.md *.markdown)</source>
        <translation>Markdown (*.md *.markdown)</translation>
    </message>
</context>
<context>
    <name>brinquell::Notices</name>
    <message>
        <source>1 Chat importiert</source>
        <translation>1 chat imported</translation>
    </message>
    <message>
        <source>%1 Chats importiert</source>
        <translation>%1 chats imported</translation>
    </message>
    <message>
        <source>Alle Chats waren schon da</source>
        <translation>All chats were already there</translation>
    </message>
    <message>
        <source>„%1“ gesichert</source>
        <translation>Saved “%1”</translation>
    </message>
    <message>
        <source>Kein Browser gefunden – der Text ist kopiert</source>
        <translation>No browser found – the text is copied</translation>
    </message>
</context>
<context>
    <name>brinquell::QmlDialogs</name>
    <message>
        <source>„%1“ ist ein Ordner. Bitte einen Dateinamen eingeben.</source>
        <translation>“%1” is a folder. Please enter a file name.</translation>
    </message>
    <message>
        <source>Den Ordner „%1“ gibt es nicht.</source>
        <translation>The folder “%1” does not exist.</translation>
    </message>
    <message>
        <source>„%1“ ersetzen?</source>
        <translation>Replace “%1”?</translation>
    </message>
    <message>
        <source>In „%1“ gibt es schon eine Datei mit diesem Namen. Ersetzen überschreibt ihren Inhalt.</source>
        <translation>A file with this name already exists in “%1”. Replacing it overwrites its contents.</translation>
    </message>
    <message>
        <source>„%1“ gibt es nicht.</source>
        <translation>“%1” does not exist.</translation>
    </message>
</context>
<context>
    <name>brinquell::RawArchive</name>
    <message>
        <source>Am ursprünglichen Ort liegt schon eine Datei (%1). Brinquell überschreibt sie nicht.</source>
        <translation>There is already a file at the original location (%1). Brinquell does not overwrite it.</translation>
    </message>
    <message>
        <source>Die Datei ließ sich nicht anlegen: </source>
        <translation>The file could not be created: </translation>
    </message>
    <message>
        <source>Die gesicherte Kopie fehlt im Archiv.</source>
        <translation>The backed-up copy is missing from the archive.</translation>
    </message>
    <message>
        <source>Die gesicherte Kopie lässt sich nicht entpacken.</source>
        <translation>The backed-up copy cannot be unpacked.</translation>
    </message>
</context>
<context>
    <name>brinquell::Relauncher</name>
    <message>
        <source>Brinquell konnte nicht neu gestartet werden (%1). Die Sprache wechselt beim nächsten Start.</source>
        <translation>Brinquell could not be restarted (%1). The language changes at the next start.</translation>
    </message>
    <message>
        <source>unbekannter Fehler</source>
        <translation>unknown error</translation>
    </message>
</context>
<context>
    <name>brinquell::ResultActionsModel</name>
    <message>
        <source>Uebergabe</source>
        <translation>Handover</translation>
    </message>
    <message>
        <source>Sichern</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Die Datei „%1“ konnte nicht gesichert werden: %2</source>
        <translation>The file “%1” could not be saved: %2</translation>
    </message>
    <message>
        <source>Markdown (*.md *.markdown)</source>
        <translation>Markdown (*.md *.markdown)</translation>
    </message>
</context>
<context>
    <name>brinquell::ResultViewerModel</name>
    <message>
        <source>· %1 · %2</source>
        <translation>· %1 · %2</translation>
    </message>
</context>
<context>
    <name>brinquell::SessionParser</name>
    <message>
        <source>Dokument</source>
        <translation>Document</translation>
    </message>
    <message>
        <source>Unbenannte Sitzung</source>
        <translation>Untitled session</translation>
    </message>
</context>
<context>
    <name>brinquell::SessionRestore</name>
    <message>
        <source>Session an Claude Code zurückgeben?</source>
        <translation>Give the session back to Claude Code?</translation>
    </message>
    <message>
        <source>Brinquell legt die gesicherte Datei wieder an ihren ursprünglichen Ort:
%1

Danach lässt sich die Session mit „claude --resume“ fortsetzen. Eine vorhandene Datei wird nie überschrieben.</source>
        <translation>Brinquell puts the saved file back in its original place:
%1

Afterwards the session can be continued with “claude --resume”. An existing file is never overwritten.</translation>
    </message>
    <message>
        <source>Zurücklegen</source>
        <translation>Put back</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Zurücklegen nicht möglich</source>
        <translation>Cannot put back</translation>
    </message>
    <message>
        <source>Session zurückgelegt</source>
        <translation>Session put back</translation>
    </message>
    <message>
        <source>Im Terminal fortsetzen mit:
%1</source>
        <translation>Continue in the terminal with:
%1</translation>
    </message>
    <message>
        <source>Befehl kopieren</source>
        <translation>Copy command</translation>
    </message>
    <message>
        <source>Fertig</source>
        <translation>Done</translation>
    </message>
</context>
<context>
    <name>brinquell::Settings</name>
    <message>
        <source>Die Einstellungen ließen sich nicht in „%1“ speichern.</source>
        <translation>The settings could not be saved to “%1”.</translation>
    </message>
    <message>
        <source>„%1“ lässt sich nicht lesen. Brinquell schreibt keine Einstellungen hinein, bis die Datei wieder lesbar ist.</source>
        <translation>“%1” cannot be read. Brinquell writes no settings into it until the file can be read again.</translation>
    </message>
</context>
<context>
    <name>brinquell::SystemError</name>
    <message>
        <source>Auf dem Datenträger ist kein Platz mehr frei.</source>
        <translation>There is no space left on the disk.</translation>
    </message>
    <message>
        <source>Dafür fehlt die Berechtigung.</source>
        <translation>You do not have permission for this.</translation>
    </message>
    <message>
        <source>Der Datenträger ist schreibgeschützt.</source>
        <translation>The disk is read-only.</translation>
    </message>
    <message>
        <source>Die Datei oder der Ordner existiert nicht.</source>
        <translation>The file or folder does not exist.</translation>
    </message>
    <message>
        <source>Die Datei existiert bereits.</source>
        <translation>The file already exists.</translation>
    </message>
    <message>
        <source>Das ist ein Ordner, keine Datei.</source>
        <translation>This is a folder, not a file.</translation>
    </message>
    <message>
        <source>Zu viele Dateien sind geöffnet.</source>
        <translation>Too many files are open.</translation>
    </message>
</context>
<context>
    <name>brinquell::Transcript</name>
    <message>
        <source>1 Befehl ausgeführt</source>
        <translation>1 command run</translation>
    </message>
    <message>
        <source>%1 Befehle ausgeführt</source>
        <translation>%1 commands run</translation>
    </message>
    <message>
        <source>1 Datei gelesen</source>
        <translation>1 file read</translation>
    </message>
    <message>
        <source>%1 Dateien gelesen</source>
        <translation>%1 files read</translation>
    </message>
    <message>
        <source>1 Datei bearbeitet</source>
        <translation>1 file edited</translation>
    </message>
    <message>
        <source>%1 Dateien bearbeitet</source>
        <translation>%1 files edited</translation>
    </message>
    <message>
        <source>1 Suche</source>
        <translation>1 search</translation>
    </message>
    <message>
        <source>%1 Suchen</source>
        <translation>%1 searches</translation>
    </message>
    <message>
        <source>1 Webzugriff</source>
        <translation>1 web access</translation>
    </message>
    <message>
        <source>%1 Webzugriffe</source>
        <translation>%1 web accesses</translation>
    </message>
    <message>
        <source>1 Bedienschritt</source>
        <translation>1 interface step</translation>
    </message>
    <message>
        <source>%1 Bedienschritte</source>
        <translation>%1 interface steps</translation>
    </message>
    <message>
        <source>1 Subagent</source>
        <translation>1 subagent</translation>
    </message>
    <message>
        <source>%1 Subagenten</source>
        <translation>%1 subagents</translation>
    </message>
    <message>
        <source>1 Werkzeug verwendet</source>
        <translation>1 tool used</translation>
    </message>
    <message>
        <source>%1 Werkzeuge verwendet</source>
        <translation>%1 tools used</translation>
    </message>
    <message>
        <source>Nachgedacht</source>
        <translation>Thought it over</translation>
    </message>
</context>
<context>
    <name>brinquell::TranscriptFormatter</name>
    <message>
        <source>FEHLER: </source>
        <translation>ERROR: </translation>
    </message>
    <message>
        <source>Aktionen: </source>
        <translation>Actions: </translation>
    </message>
    <message>
        <source>… und %1 weitere</source>
        <translation>… and %1 more</translation>
    </message>
    <message>
        <source>Quelle: </source>
        <translation>Source: </translation>
    </message>
    <message>
        <source>Projekt: </source>
        <translation>Project: </translation>
    </message>
    <message>
        <source>Zeitraum: %1 – %2</source>
        <translation>Period: %1 – %2</translation>
    </message>
    <message>
        <source>(Auszug: nur ausgewählte Nachrichten)</source>
        <translation>(Excerpt: selected messages only)</translation>
    </message>
    <message>
        <source>Nutzer</source>
        <translation>User</translation>
    </message>
    <message>
        <source>Anhang: </source>
        <translation>Attachment: </translation>
    </message>
    <message>
        <source>Bild</source>
        <translation>Image</translation>
    </message>
</context>
<context>
    <name>brinquell::WindowCommands</name>
    <message>
        <source>Projektordner wählen</source>
        <translation>Choose the projects folder</translation>
    </message>
    <message>
        <source>claude-CLI wählen</source>
        <translation>Choose the claude CLI</translation>
    </message>
</context>
</TS>
