/*
 * Builds the German and English texts for the two kinds of request in a handover run: condensing
 * one part of a chat, and writing the final result. Each kind has a system prompt taken from the
 * constants below and a user prompt assembled around the chat material, which is wrapped through
 * TagGuard::block. The functions share no state of their own; they work from their arguments and
 * the current app language. Nothing in the code ties a German constant to its English partner, so
 * a change to one has to be repeated in the other by hand.
 */
#include "claude/Prompts.h"

#include "claude/AppLanguage.h"
#include "foundation/TagGuard.h"
#include "foundation/Text.h"

// All prompt texts live in this one file so that both languages can be read side by side.
namespace brinquell::Prompts {

namespace {

// A condensing call sees one part of one chat, and the final call gets the notes in place of the
// chat, so a fact dropped here is lost to the result. The demand for verbatim facts guards against
// that. No line break closes the text because it is sent on its own, unlike the base texts.
constexpr std::string_view kCondenseSystemDe =
    "Du verdichtest Ausschnitte aus früheren Chats zwischen einem Nutzer und Claude zu dichten "
    "Arbeitsnotizen. Diese Notizen sind Zwischenmaterial, aus dem später eine Übergabe für einen "
    "neuen Chat geschrieben wird.\n"
    "Behalte alles, was jemand braucht, um nahtlos weiterzuarbeiten: Ziele und Anforderungen des "
    "Nutzers, getroffene Entscheidungen samt Begründung, konkrete Fakten (Pfade, Befehle, "
    "Versionen, Konfigurationswerte, Namen, Zahlen) wörtlich, Ergebnisse, was nicht funktioniert "
    "hat und warum, offene Punkte und die Vorlieben des Nutzers. Lass Smalltalk, Wiederholungen, "
    "später überholte Zwischenstände und Tool-Rauschen weg. Schreibe in der Sprache der Chats. "
    "Antworte nur mit den Notizen in Markdown, ohne Einleitung.";

// Both versions ask for notes in the language of the chats, so the app language decides only the
// language of the instructions.
constexpr std::string_view kCondenseSystemEn =
    "You condense excerpts from earlier chats between a user and Claude into dense working "
    "notes. These notes are intermediate material from which a handover for a new chat will be "
    "written later.\n"
    "Keep everything someone needs to continue seamlessly: the user's goals and requirements, "
    "decisions taken together with their reasons, concrete facts (paths, commands, versions, "
    "configuration values, names, numbers) word for word, results, what did not work and why, "
    "open points and the user's preferences. Leave out small talk, repetitions, intermediate "
    "states that were superseded later, and tool noise. Write in the language of the chats. "
    "Reply with the notes in Markdown only, without an introduction.";


// The rules shared by both kinds of result. Later decisions can be weighed against earlier ones
// across chats only here, since the final call is the one that sees all sources together. The
// closing blank line is needed because systemPrompt() appends the kind text directly.
constexpr std::string_view kBaseDe =
    "Du erhältst Material aus früheren Chats zwischen einem Nutzer und Claude (claude.ai oder "
    "Claude Code). Deine Aufgabe ist nicht, das Material nachzuerzählen, sondern genau das "
    "herauszudestillieren, was nötig ist, um die Arbeit in einem neuen Chat fortzusetzen. Prüfe "
    "kritisch, was noch gilt: Spätere Entscheidungen ersetzen frühere; verworfene Ansätze "
    "erwähnst du nur in der Form „verworfen, weil …“. Übernimm konkrete Details (Dateipfade, "
    "Befehle, Versionen, Konfigurationswerte, Namen, Fehlermeldungen) wörtlich, wenn sie für das "
    "Weiterarbeiten wichtig sind, und lass alles andere weg. Erfinde nichts. Markiere Unklares "
    "oder Widersprüchliches als offene Frage. Schreibe in der Sprache der Chats (im Zweifel "
    "Deutsch). Antworte nur mit dem fertigen Ergebnis, ohne Vorrede und ohne Schlusskommentar."
    "\n\n";

// Differs from the German text in one rule: when the language of the chats is in doubt, the answer
// falls back to English instead of German.
constexpr std::string_view kBaseEn =
    "You receive material from earlier chats between a user and Claude (claude.ai or Claude "
    "Code). Your task is not to retell the material but to distil exactly what is needed to "
    "continue the work in a new chat. Check critically what still applies: later decisions "
    "replace earlier ones; mention discarded approaches only in the form \"discarded because …\". "
    "Take over concrete details (file paths, commands, versions, configuration values, names, "
    "error messages) word for word when they matter for continuing, and leave out everything "
    "else. Do not invent anything. Mark anything unclear or contradictory as an open question. "
    "Write in the language of the chats (if in doubt, English). Reply only with the finished "
    "result, without a preamble and without a closing comment."
    "\n\n";

// Appended to the base text for a handover document. The title in angle brackets and the remarks
// after the dashes are guidance for Claude; write() hands the answer on without parsing these
// headings.
constexpr std::string_view kDocumentDe =
    "Erstelle ein Übergabedokument in Markdown. Gliederung (Abschnitte ohne Inhalt weglassen):\n"
    "# <prägnanter Titel>\n"
    "## Ziel und Kontext – worum es geht, für wen, Rahmenbedingungen\n"
    "## Aktueller Stand – was erreicht ist und wie (Stichpunkte)\n"
    "## Entscheidungen – jeweils mit kurzer Begründung\n"
    "## Wichtige Details – Pfade, Befehle, Konfiguration, Code-Ausschnitte (nur das Nötige)\n"
    "## Was nicht funktioniert hat – und warum\n"
    "## Offene Punkte und nächste Schritte – priorisiert\n"
    "## Vorlieben und Arbeitsweise des Nutzers – falls erkennbar\n"
    "## Quellen – welche Chats eingeflossen sind (Titel, Datum)\n"
    "Halte es so knapp wie möglich und so ausführlich wie nötig.";

// Has the same eight sections in the same order as the German outline.
constexpr std::string_view kDocumentEn =
    "Create a handover document in Markdown. Structure (omit sections without content):\n"
    "# <concise title>\n"
    "## Goal and context – what it is about, for whom, constraints\n"
    "## Current state – what has been achieved and how (bullet points)\n"
    "## Decisions – each with a short rationale\n"
    "## Key details – paths, commands, configuration, code snippets (only what is needed)\n"
    "## What did not work – and why\n"
    "## Open items and next steps – prioritized\n"
    "## The user's preferences and way of working – if recognizable\n"
    "## Sources – which chats were used (title, date)\n"
    "Keep it as short as possible and as detailed as necessary.";

// Appended to the base text for a start prompt. The answer is itself a message to Claude, so the
// text has to fix who speaks: the user, addressing Claude. The tag names are suggestions for that
// message and unrelated to the tags that wrap the material.
constexpr std::string_view kPromptDe =
    "Schreibe einen fertigen Prompt, den der Nutzer als erste Nachricht in einen neuen Chat mit "
    "Claude einfügt. Er ist aus Sicht des Nutzers formuliert und spricht Claude direkt an. Er "
    "enthält:\n"
    "1. In ein bis zwei Sätzen die Ausgangslage und das Ziel.\n"
    "2. Den relevanten Kontext und den bisherigen Stand in kompakter Form (Stichpunkte erlaubt), "
    "einschließlich getroffener Entscheidungen, die Claude respektieren soll, und bereits "
    "Versuchtem.\n"
    "3. Unverzichtbare Details wörtlich (Pfade, Befehle, Versionen; Code-Ausschnitte nur, wenn "
    "nötig).\n"
    "4. Die konkrete nächste Aufgabe und, wo sinnvoll, die gewünschte Form der Antwort.\n"
    "Nutze klare Abschnitte, zum Beispiel mit XML-Tags wie <kontext>, <stand>, <aufgabe>, damit "
    "der neue Chat das Material einordnen kann. Keine Floskeln, kein Rollenspiel-Vorspann.";

// The suggested tag names are translated as well, so they match the language of the instructions.
constexpr std::string_view kPromptEn =
    "Write a finished prompt that the user pastes as the first message into a new chat with "
    "Claude. It is phrased from the user's point of view and addresses Claude directly. It "
    "contains:\n"
    "1. One or two sentences on the starting situation and the goal.\n"
    "2. The relevant context and the state reached so far in compact form (bullet points "
    "allowed), including decisions taken that Claude is to respect and things already tried.\n"
    "3. Indispensable details word for word (paths, commands, versions; code excerpts only when "
    "needed).\n"
    "4. The concrete next task and, where it makes sense, the wanted form of the answer.\n"
    "Use clear sections, for example with XML tags such as <context>, <status>, <task>, so that "
    "the new chat can place the material. No filler, no role-play preamble.";

}  // namespace

// condense() calls this only for a chat of two or more parts; otherwise it passes an empty header,
// which condensePrompt() leaves out.
std::string partHeader(int part, int count) {
    if (AppLanguage::isEnglish())
        return "Part " + std::to_string(part) + " of " + std::to_string(count) + " of this chat.";
    return "Teil " + std::to_string(part) + " von " + std::to_string(count) + " dieses Chats.";
}

std::string condensePrompt(std::string_view goal, std::string_view header, std::string_view text) {
    const bool english = AppLanguage::isEnglish();
    std::string out;
    // Room for the copied texts plus fixed wording and tags; a low estimate only costs a
    // reallocation.
    out.reserve(text.size() + goal.size() + header.size() + 128);
    if (!goal.empty()) {
        if (english) {
            out += "Goal of the later new chat: ";
            out += goal;
            out += "\nWeight the notes accordingly.\n\n";
        } else {
            out += "Ziel des späteren neuen Chats: ";
            out += goal;
            out += "\nGewichte die Notizen danach.\n\n";
        }
    }
    if (!header.empty()) {
        out += header;
        out += "\n\n";
    }
    // The excerpt must not open or end a block of either language's name.
    const TagGuard::Tag excerpt{"chat_excerpt"}, ausschnitt{"chat_ausschnitt"};
    // The wrapping tag follows the app language and the other language's name is passed along as a
    // further one to guard: an English run wraps in chat_excerpt and also names chat_ausschnitt.
    out +=
        english ? TagGuard::block(excerpt, "", text, {ausschnitt}) : TagGuard::block(ausschnitt, "", text, {excerpt});
    return out;
}

std::string condenseSystemPrompt() {
    return std::string(AppLanguage::isEnglish() ? kCondenseSystemEn : kCondenseSystemDe);
}

std::string finalPrompt(HandoverKind kind, std::string_view goal,
                        const std::vector<std::string>& sources) {
    const bool english = AppLanguage::isEnglish();
    // A rough size, with 40 bytes per source for its tags and number, to avoid repeated copying
    // while long chats are appended.
    std::size_t total = goal.size() + 256;
    for (const auto& s : sources) total += s.size() + 40;
    std::string out;
    out.reserve(total);

    // Trimming serves the test alone: a goal of blanks or line breaks counts as none and gets the
    // default sentence, so the prompt states a goal either way.
    if (!text::trimWhitespaceAndNewlines(goal).empty()) {
        out += english ? "Goal of the new chat (this determines what is relevant):\n"
                       : "Ziel des neuen Chats (danach richtet sich, was relevant ist):\n";
        out += goal;  // untrimmed, as the user wrote it
        out += "\n\n";
    } else {
        out += english ? "Goal of the new chat: continue seamlessly from the current state.\n\n"
                       : "Ziel des neuen Chats: Nahtlos an den bisherigen Stand anknüpfen.\n\n";
    }

    out += english ? "Here is the material from " : "Hier ist das Material aus ";
    // Counts chats, not condensing parts: condense() returns one text per source, so two chats,
    // one of them cut into three parts, still give 2.
    out += std::to_string(sources.size());
    out += english ? " earlier chat(s):\n\n" : " früheren Chat(s):\n\n";

    for (std::size_t i = 0; i < sources.size(); ++i) {
        // Counts from 1: the second source gets number="2" in English and nummer="2" in German.
        const std::string number = "=\"" + std::to_string(i + 1) + "\"";
        // The tag name is the same in both languages, so there is no second name to guard as in
        // condensePrompt().
        out += TagGuard::block({"chat"}, (english ? "number" : "nummer") + number, sources[i]);
        out += "\n\n";
    }

    // Any kind other than document asks for the start prompt. systemPrompt() branches the same
    // way; if the two differed, the system and user texts would ask for different results.
    if (kind == HandoverKind::document)
        out += english ? "Now create the handover document." : "Erstelle jetzt das Übergabedokument.";
    else
        out += english ? "Now create the prompt for the new chat."
                       : "Erstelle jetzt den Prompt für den neuen Chat.";
    return out;
}

std::string systemPrompt(HandoverKind kind) {
    const bool english = AppLanguage::isEnglish();
    std::string out(english ? kBaseEn : kBaseDe);
    if (kind == HandoverKind::document) out += english ? kDocumentEn : kDocumentDe;
    else out += english ? kPromptEn : kPromptDe;
    return out;
}

}  // namespace brinquell::Prompts
