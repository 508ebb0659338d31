#include "claude/Prompts.h"

#include "claude/AppLanguage.h"

// All prompt texts live in this one file so that both languages can be read side by side.
namespace brinquell::Prompts {

namespace {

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

}  // namespace

std::string partHeader(int part, int count) {
    if (AppLanguage::isEnglish())
        return "Part " + std::to_string(part) + " of " + std::to_string(count) + " of this chat.";
    return "Teil " + std::to_string(part) + " von " + std::to_string(count) + " dieses Chats.";
}

std::string condensePrompt(std::string_view goal, std::string_view header, std::string_view text) {
    const bool english = AppLanguage::isEnglish();
    std::string out;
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
    const std::string_view tag = english ? "chat_excerpt" : "chat_ausschnitt";
    out += '<';
    out += tag;
    out += ">\n";
    out += text;
    out += "\n</";
    out += tag;
    out += '>';
    return out;
}

std::string condenseSystemPrompt() {
    return std::string(AppLanguage::isEnglish() ? kCondenseSystemEn : kCondenseSystemDe);
}

}  // namespace brinquell::Prompts
