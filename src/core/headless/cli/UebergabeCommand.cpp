/*
 * Turns a chain of sessions into one handover text written by Claude. `uebergabe` builds the
 * chain, has `material` render each session as Markdown, and either prints that or gives it to
 * `write`, which condenses it when it is too long, builds the user prompt and makes the final
 * call. Progress notes go through `io.note`, the result to `io.out` as text or JSON. Session data
 * is read completely and the index released before the settings are loaded, and the interrupt
 * guard covers just the part in which a call can run.
 */
#include "headless/cli/UebergabeCommand.h"

#include <nlohmann/json.hpp>

#include "claude/ClaudeSettings.h"
#include "claude/HandoverWriter.h"
#include "foundation/TagGuard.h"
#include "foundation/Text.h"
#include "sessions/CLIError.h"
#include "headless/cli/ChainCommand.h"
#include "headless/cli/Commands.h"
#include "foundation/Format.h"
#include "headless/cli/InterruptGuard.h"
#include "sessions/Chain.h"
#include "sessions/SessionIndex.h"

namespace brinquell::Commands {

namespace {

// The rule that later decisions replace earlier ones works only while the sources arrive oldest
// first. The reply is printed as it comes, hence the request for Markdown without any preface. The
// title, id and period wanted in the last section stand in the heading that `material` writes.
constexpr std::string_view kSystemPrompt =
    "Du bekommst die verdichteten Verl\u00E4ufe einer Kette von Claude-Code-Sessions, die nacheinander "
    "f\u00FCr dieselbe Zust\u00E4ndigkeit gearbeitet haben, \u00E4lteste zuerst; jede sp\u00E4tere Session hat "
    "die fr\u00FChere abgel\u00F6st. Sie enthalten nur die echten Auftr\u00E4ge (vom User, von Routinen oder "
    "von anderen Sessions) und Claudes Antworttexte, ohne Werkzeugausgaben. Schreibe daraus eine "
    "\u00DCbergabe f\u00FCr die Session, die diese Zust\u00E4ndigkeit als N\u00E4chste \u00FCbernimmt.\n"
    "Pr\u00FCfe kritisch, was noch gilt: Sp\u00E4tere Entscheidungen ersetzen fr\u00FChere, und was erledigt "
    "ist, ist nicht mehr offen. \u00DCbernimm konkrete Details (Pfade, Befehle, Versionen, Commits, "
    "Session-IDs, Namen) w\u00F6rtlich, wenn sie f\u00FCr die Weiterarbeit wichtig sind. Erfinde nichts; "
    "was unklar ist, kennzeichne als offene Frage. Nenne zu Stand, Entscheidungen und Zusagen das "
    "Datum, wo es erkennbar ist. Schreibe in der Sprache der Verl\u00E4ufe (im Zweifel Deutsch). "
    "Antworte nur mit der fertigen \u00DCbergabe in Markdown, ohne Vorrede.\n"
    "Gliederung (Abschnitte ohne Inhalt weglassen):\n"
    "# \u00DCbergabe: <Zust\u00E4ndigkeit in wenigen Worten>\n"
    "## Zust\u00E4ndigkeit \u2013 wof\u00FCr die Session zust\u00E4ndig ist, Ordner und Projekte, Abgrenzung zu "
    "anderen Sessions\n"
    "## Stand \u2013 was erreicht ist (Stichpunkte, mit Datum, Version, Commit, wo erkennbar)\n"
    "## Offenes und Zusagen \u2013 was noch zu tun ist und was wem zugesagt wurde, priorisiert\n"
    "## Absprachen mit anderen Sessions \u2013 welche Session (Titel und local_-ID) was liefert, "
    "erwartet oder \u00FCbernommen hat\n"
    "## Entscheidungen des Users \u2013 m\u00F6glichst w\u00F6rtlich, mit Datum\n"
    "## Fallstricke \u2013 was schiefging oder leicht schiefgeht, und wie man es vermeidet\n"
    "## Quellen \u2013 die Sessions der Kette (Titel, local_-ID, Zeitraum)";

// A backend other than `api` is labelled as the command-line client, so a further one needs its
// own case here.
std::string backendLabel(AIBackend backend) { return backend == AIBackend::api ? "API" : "claude-CLI (Abo)"; }

}  // namespace

std::string_view chainHandoverSystemPrompt() { return kSystemPrompt; }

// Title, id and origin pass through `oneLine`, because a line break in them would end the heading
// or the bold label early. Prompts and answers keep their line breaks.
std::string material(const SessionTurns::SessionTurnsJSON& record) {
    std::string out = "### Session \u201E" + text::oneLine(record.titel) + "\u201C (" + text::oneLine(record.id) + ")";
    if (record.archiviert) out += ", archiviert";
    out += " \u00B7 " + Format::date(record.von) + " \u2013 " + Format::date(record.bis) + "\n\n";
    for (const auto& turn : record.auftraege) {
        out += "**Auftrag (" + Format::date(turn.datum) + ", " + text::oneLine(turn.von) + "):** " + turn.auftrag + "\n\n";
        for (const auto& answer : turn.antworten)
            out += "**Claude (" + Format::date(answer.datum) + "):** " + answer.text + "\n\n";
    }
    return out;
}

AIModel modelNamed(const std::string& value) {
    // Just the value is lowered; the ids are searched as they stand. Part of a name is enough:
    // "Opus" becomes "opus" and picks the first id containing it, and an empty value fits the
    // first model.
    const std::string wanted = text::toLowerAscii(value);
    for (AIModel model : allAIModels)
        if (rawValue(model).find(wanted) != std::string_view::npos) return model;
    throw CLIError("Unbekanntes Modell \u201E" + value + "\u201C (opus, sonnet oder haiku).");
}

std::string chainHandoverPrompt(std::string_view goal, const std::vector<std::string>& sources) {
    std::string out;
    // Without a goal the prompt still states one, so the model has a measure for what is relevant.
    if (!goal.empty())
        out += "Ziel der n\u00E4chsten Session (danach richtet sich, was relevant ist):\n" + std::string(goal) + "\n\n";
    else
        out += "Ziel: Die n\u00E4chste Session \u00FCbernimmt die Zust\u00E4ndigkeit und arbeitet nahtlos weiter.\n\n";
    out += "Hier sind die Verl\u00E4ufe von " + std::to_string(sources.size()) + " Session(s) der Kette, \u00E4lteste zuerst:\n\n";
    // Numbers start at 1 and follow the order of the chain, so the highest number is the latest
    // source.
    for (std::size_t i = 0; i < sources.size(); ++i)
        out += TagGuard::block({"session"}, "nummer=\"" + std::to_string(i + 1) + "\"", sources[i]) + "\n\n";
    out += "Erstelle jetzt die \u00DCbergabe.";
    return out;
}

std::string write(const std::vector<std::string>& material, std::string_view goal,
                  const ClaudeSettings& settings, const CLI::IO& io, const CancelToken& cancel) {
    std::vector<std::string> sources;
    // The length is taken over all sessions together, so many short ones can cross the threshold
    // too. Material of exactly the threshold is still sent whole.
    if (HandoverWriter::characterCount(material) > HandoverWriter::condenseThreshold) {
        HandoverWriter::CondenseHooks hooks;
        hooks.beforePart = [&io](int k, int n) {
            io.note("Verdichte Teil " + std::to_string(k) + " von " + std::to_string(n) + " \u2026");
        };
        // Same beginning as the heading in `material`; a change to one belongs in the other.
        hooks.fallbackHeading = "### Session";
        sources = HandoverWriter::condense(material, goal, settings, hooks, cancel);
    } else {
        sources = material;
    }
    io.note("Schreibe \u00DCbergabe \u2026");
    const std::string prompt = chainHandoverPrompt(goal, sources);
    // The prompt already contains these texts, so the second copy is freed before the long call.
    sources.clear();
    std::string answer =
        HandoverWriter::call(settings, kSystemPrompt, prompt, "high", [](const std::string&) {}, cancel);
    // Asked once more after the call returns, so that an answer that arrives although `cancel` is
    // set is not passed on as a finished handover.
    if (cancel.isCancelled()) throw HandoverWriter::Cancelled();
    return answer;
}

void uebergabe(const Arguments& arguments, const CLI::IO& io) {
    auto [index, chain] = buildChain(arguments, io);
    // A copy, because the chain is released below while the keys are still needed for the note and
    // the JSON.
    const std::vector<std::string> keys = chain->nodes();
    std::vector<std::string> texts;
    {
        // `true` asks for the full turns, as `--voll` does in `verlauf`. The inner scope frees the
        // records as soon as their texts exist.
        auto records = SessionTurns::sessionTurns(*index, keys, true);
        texts.reserve(records.size());
        for (const auto& record : records) texts.push_back(material(record));
    }
    // Has to come before the index is reset, since it still reads from it.
    notePassedOver(*index, io);
    chain.reset();
    index.reset();
    const bool json = arguments.has("--json");

    // Only material: neither the settings nor the secret store are touched.
    if (arguments.has("--nur-material")) {
        if (json) {
            Format::printJSON(nlohmann::json{{"kette", keys}, {"material", texts}}, io.out);
        } else {
            io.out << text::shownText(text::join(texts, "\n"));
        }
        return;
    }

    // The secret store is opened only when the API is the chosen way: a terminal may have no
    // session bus.
    ClaudeSettings settings = ClaudeSettings::current(ClaudeSettings::KeyLookup::onlyForAPI);
    // The override changes this local copy of the settings, and an unknown name throws before any
    // call is made.
    if (auto named = arguments.value("--modell")) settings.model = modelNamed(*named);
    const std::string goal = arguments.value("--ziel").value_or("");
    const std::string model(rawValue(settings.model));

    io.note("Kette: " + std::to_string(keys.size()) + " Session(s), Material " +
            std::to_string(HandoverWriter::characterCount(texts)) + " Zeichen, Modell " + model + " \u00FCber " +
            backendLabel(settings.backend) + ".");

    // From here on a child may run: an interrupt ends it before the process goes.
    std::string answer;
    {
        // Declared before the guard that refers to it: locals are destroyed in reverse order, so
        // the token outlives the guard.
        CancelToken cancel;
        InterruptGuard guard(cancel);
        try {
            answer = write(texts, goal, settings, io, cancel);
        } catch (...) {
            // An interrupt surfaces here as an exception from `write`; `caught` tells it from a
            // real failure, which is passed on.
            if (guard.caught()) guard.endProcess();
            throw;
        }
        // An interrupt can also come too late for `write` to notice, so the question is repeated
        // on success, before anything is printed.
        if (guard.caught()) guard.endProcess();
    }

    if (json) {
        Format::printJSON(nlohmann::json{{"kette", keys}, {"modell", model}, {"text", answer}}, io.out);
    } else {
        io.out << text::shownText(answer) << '\n';
    }
}

}  // namespace brinquell::Commands
