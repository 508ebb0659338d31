<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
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
    <name>CollectionPane</name>
    <message>
        <source>Sammlung</source>
        <translation>Collection</translation>
    </message>
    <message>
        <source>Schließen</source>
        <translation>Close</translation>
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
        <source>Datei</source>
        <translation>File</translation>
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
        <source>Einstellungen …</source>
        <translation>Settings …</translation>
    </message>
    <message>
        <source>Beenden</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Sammlung</source>
        <translation>Collection</translation>
    </message>
    <message>
        <source>Sammlung ausblenden</source>
        <translation>Hide collection</translation>
    </message>
    <message>
        <source>Sammlung einblenden</source>
        <translation>Show collection</translation>
    </message>
    <message>
        <source>Aktuellen Chat sammeln</source>
        <translation>Collect current chat</translation>
    </message>
    <message>
        <source>Favoriten anzeigen</source>
        <translation>Show favourites</translation>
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
    <name>WelcomeView</name>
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
    <name>brinquell::ClaudeSettingsStore</name>
    <message>
        <source>Wird im Schlüsselbund des Systems (Secret Service) gespeichert. Abrechnung über die Anthropic-API.</source>
        <translation>Kept in the system keyring (Secret Service). Billed through the Anthropic API.</translation>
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
    <name>brinquell::Settings</name>
    <message>
        <source>Die Einstellungen ließen sich nicht in „%1“ speichern.</source>
        <translation>The settings could not be saved to “%1”.</translation>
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
