#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "claude/AppLanguage.h"
#include "claude/Prompts.h"
#include "platform/SettingsFile.h"

namespace brinquell {
namespace {

// Puts the language environment (and a fresh settings folder) in place for one test and
// restores the process's environment afterwards.
class LanguageScope {
public:
    explicit LanguageScope(std::vector<std::pair<const char*, const char*>> vars) {
        for (const char* name : {"XDG_CONFIG_HOME", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            ::unsetenv(name);
        }
        ::setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
        for (auto [name, value] : vars) ::setenv(name, value, 1);
    }
    ~LanguageScope() {
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }
    SettingsFile& settings() { return SettingsFile::standard(); }

private:
    test::TempDir dir_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

using EnvList = std::vector<std::pair<const char*, const char*>>;
LanguageScope german() { return LanguageScope(EnvList{{"LANG", "de_DE.UTF-8"}}); }
LanguageScope english() { return LanguageScope(EnvList{{"LANG", "en_US.UTF-8"}}); }

TEST(AppLanguage, PreferenceList) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> env;
        std::optional<std::vector<std::string>> setting;
        bool english;
    };
    const std::vector<Case> cases = {
        {"nothing set means German", {}, std::nullopt, false},
        {"C locale means German", {{"LANG", "C.UTF-8"}}, std::nullopt, false},
        {"LANG English", {{"LANG", "en_US.UTF-8"}}, std::nullopt, true},
        {"British English", {{"LANG", "en_GB"}}, std::nullopt, true},
        {"LANG German", {{"LANG", "de_AT.UTF-8"}}, std::nullopt, false},
        {"French only means German", {{"LANG", "fr_FR.UTF-8"}}, std::nullopt, false},
        {"LANGUAGE list: first of de/en decides", {{"LANGUAGE", "fr:en:de"}, {"LANG", "de_DE"}},
         std::nullopt, true},
        {"LANGUAGE before LC_ALL", {{"LANGUAGE", "de"}, {"LC_ALL", "en_US.UTF-8"}}, std::nullopt,
         false},
        {"LC_ALL before LC_MESSAGES", {{"LC_ALL", "en_US.UTF-8"}, {"LC_MESSAGES", "de_DE"}},
         std::nullopt, true},
        {"LC_MESSAGES before LANG", {{"LC_MESSAGES", "en"}, {"LANG", "de_DE"}}, std::nullopt,
         true},
        {"a code merely starting with en is not English", {{"LANG", "eo.UTF-8"}, {"LANGUAGE", "enx"}},
         std::nullopt, false},
        {"setting wins over the environment", {{"LANG", "en_US.UTF-8"}},
         std::vector<std::string>{"de"}, false},
        {"setting: first of de/en decides", {{"LANG", "de_DE"}},
         std::vector<std::string>{"fr", "en-GB", "de"}, true},
        {"empty setting falls back to the environment", {{"LANG", "en_US"}},
         std::vector<std::string>{}, true},
    };
    for (const auto& c : cases) {
        LanguageScope scope(c.env);
        if (c.setting) ASSERT_TRUE(scope.settings().setStringList("AppleLanguages", *c.setting));
        EXPECT_EQ(AppLanguage::isEnglish(), c.english) << c.name;
    }
}

TEST(Prompts, PartHeader) {
    {
        auto scope = german();
        EXPECT_EQ(Prompts::partHeader(2, 3), "Teil 2 von 3 dieses Chats.");
        EXPECT_EQ(Prompts::partHeader(10, 12), "Teil 10 von 12 dieses Chats.");
    }
    {
        auto scope = english();
        EXPECT_EQ(Prompts::partHeader(2, 3), "Part 2 of 3 of this chat.");
        EXPECT_EQ(Prompts::partHeader(10, 12), "Part 10 of 12 of this chat.");
    }
}

TEST(Prompts, CondensePrompt) {
    struct Case {
        bool english;
        std::string goal, header, text, expected;
    };
    const std::vector<Case> cases = {
        {false, "", "", "Text", "<chat_ausschnitt>\nText\n</chat_ausschnitt>"},
        {true, "", "", "Text", "<chat_excerpt>\nText\n</chat_excerpt>"},
        {false, "Release", "Teil 1 von 2 dieses Chats.", "A\n\n",
         "Ziel des späteren neuen Chats: Release\nGewichte die Notizen danach.\n\n"
         "Teil 1 von 2 dieses Chats.\n\n<chat_ausschnitt>\nA\n\n\n</chat_ausschnitt>"},
        {true, "Release", "Part 1 of 2 of this chat.", "A",
         "Goal of the later new chat: Release\nWeight the notes accordingly.\n\n"
         "Part 1 of 2 of this chat.\n\n<chat_excerpt>\nA\n</chat_excerpt>"},
        // A goal of blanks is not empty.
        {false, "   ", "", "x",
         "Ziel des späteren neuen Chats:    \nGewichte die Notizen danach.\n\n"
         "<chat_ausschnitt>\nx\n</chat_ausschnitt>"},
        {true, "   ", "", "x",
         "Goal of the later new chat:    \nWeight the notes accordingly.\n\n"
         "<chat_excerpt>\nx\n</chat_excerpt>"},
    };
    for (const auto& c : cases) {
        auto scope = c.english ? english() : german();
        EXPECT_EQ(Prompts::condensePrompt(c.goal, c.header, c.text), c.expected);
    }
}

const std::string kCondenseDe =
    "Du verdichtest Ausschnitte aus früheren Chats zwischen einem Nutzer und Claude zu dichten "
    "Arbeitsnotizen. Diese Notizen sind Zwischenmaterial, aus dem später eine Übergabe für einen "
    "neuen Chat geschrieben wird.\n"
    "Behalte alles, was jemand braucht, um nahtlos weiterzuarbeiten: Ziele und Anforderungen des "
    "Nutzers, getroffene Entscheidungen samt Begründung, konkrete Fakten (Pfade, Befehle, "
    "Versionen, Konfigurationswerte, Namen, Zahlen) wörtlich, Ergebnisse, was nicht funktioniert "
    "hat und warum, offene Punkte und die Vorlieben des Nutzers. Lass Smalltalk, Wiederholungen, "
    "später überholte Zwischenstände und Tool-Rauschen weg. Schreibe in der Sprache der Chats. "
    "Antworte nur mit den Notizen in Markdown, ohne Einleitung.";

const std::string kCondenseEn =
    "You condense excerpts from earlier chats between a user and Claude into dense working "
    "notes. These notes are intermediate material from which a handover for a new chat will be "
    "written later.\n"
    "Keep everything someone needs to continue seamlessly: the user's goals and requirements, "
    "decisions taken together with their reasons, concrete facts (paths, commands, versions, "
    "configuration values, names, numbers) word for word, results, what did not work and why, "
    "open points and the user's preferences. Leave out small talk, repetitions, intermediate "
    "states that were superseded later, and tool noise. Write in the language of the chats. "
    "Reply with the notes in Markdown only, without an introduction.";

const std::string kBaseDe =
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

const std::string kBaseEn =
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

const std::string kDocumentDe =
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

const std::string kDocumentEn =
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

const std::string kPromptDe =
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

const std::string kPromptEn =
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

std::size_t lineCount(const std::string& s) {
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')) + 1;
}

TEST(Prompts, SystemPrompts) {
    {
        auto scope = german();
        EXPECT_EQ(Prompts::condenseSystemPrompt(), kCondenseDe);
        EXPECT_EQ(Prompts::systemPrompt(HandoverKind::document), kBaseDe + kDocumentDe);
        EXPECT_EQ(Prompts::systemPrompt(HandoverKind::prompt), kBaseDe + kPromptDe);
        EXPECT_NE(Prompts::systemPrompt(HandoverKind::document)
                      .find("\n\nErstelle ein Übergabedokument in Markdown."),
                  std::string::npos);
    }
    {
        auto scope = english();
        EXPECT_EQ(Prompts::condenseSystemPrompt(), kCondenseEn);
        EXPECT_EQ(Prompts::systemPrompt(HandoverKind::document), kBaseEn + kDocumentEn);
        EXPECT_EQ(Prompts::systemPrompt(HandoverKind::prompt), kBaseEn + kPromptEn);
    }
    // The shapes the texts keep: two paragraphs, one paragraph and a blank line, eleven and six
    // lines without a final line break.
    for (const auto* s : {&kCondenseDe, &kCondenseEn}) EXPECT_EQ(lineCount(*s), 2u);
    for (const auto* s : {&kBaseDe, &kBaseEn}) {
        EXPECT_EQ(lineCount(*s), 3u);
        EXPECT_TRUE(s->ends_with("\n\n"));
    }
    for (const auto* s : {&kDocumentDe, &kDocumentEn}) EXPECT_EQ(lineCount(*s), 11u);
    for (const auto* s : {&kPromptDe, &kPromptEn}) EXPECT_EQ(lineCount(*s), 6u);
}

TEST(Prompts, FinalPrompt) {
    struct Case {
        const char* name;
        bool english;
        HandoverKind kind;
        std::string goal;
        std::vector<std::string> sources;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"German document, no goal", false, HandoverKind::document, "", {"### A\ntext", "<b>&"},
         "Ziel des neuen Chats: Nahtlos an den bisherigen Stand anknüpfen.\n\n"
         "Hier ist das Material aus 2 früheren Chat(s):\n\n"
         "<chat nummer=\"1\">\n### A\ntext\n</chat>\n\n"
         "<chat nummer=\"2\">\n<b>&\n</chat>\n\n"
         "Erstelle jetzt das Übergabedokument."},
        {"English prompt with goal", true, HandoverKind::prompt, "Ship it", {"S"},
         "Goal of the new chat (this determines what is relevant):\nShip it\n\n"
         "Here is the material from 1 earlier chat(s):\n\n"
         "<chat number=\"1\">\nS\n</chat>\n\n"
         "Now create the prompt for the new chat."},
        {"German prompt, goal with a leading blank kept", false, HandoverKind::prompt, " Ziel\n",
         {"S"},
         "Ziel des neuen Chats (danach richtet sich, was relevant ist):\n Ziel\n\n\n"
         "Hier ist das Material aus 1 früheren Chat(s):\n\n"
         "<chat nummer=\"1\">\nS\n</chat>\n\n"
         "Erstelle jetzt den Prompt für den neuen Chat."},
        {"English document, goal of blanks and line breaks, no sources", true,
         HandoverKind::document, " \n\t ", {},
         "Goal of the new chat: continue seamlessly from the current state.\n\n"
         "Here is the material from 0 earlier chat(s):\n\n"
         "Now create the handover document."},
        {"German, no sources", false, HandoverKind::prompt, "", {},
         "Ziel des neuen Chats: Nahtlos an den bisherigen Stand anknüpfen.\n\n"
         "Hier ist das Material aus 0 früheren Chat(s):\n\n"
         "Erstelle jetzt den Prompt für den neuen Chat."},
    };
    for (const auto& c : cases) {
        auto scope = c.english ? english() : german();
        EXPECT_EQ(Prompts::finalPrompt(c.kind, c.goal, c.sources), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace brinquell
