/*
 * Collects the history of sessions from the index and writes it out as Markdown or JSON.
 * `sessionTurns` does all the lookups and fills one self-contained record per key; `markdown` and
 * `toJson` work on such a record alone and need no index. Noise is already dropped when the turns
 * are built, so both forms show the same prompts and answers.
 */
#include "sessions/SessionTurns.h"

#include <nlohmann/json.hpp>

#include "foundation/CommandText.h"
#include "foundation/Concat.h"
#include "foundation/Format.h"
#include "foundation/Text.h"
#include "sessions/ChainReport.h"
#include "sessions/SessionIndex.h"

namespace brinquell::SessionTurns {

std::vector<SessionTurnsJSON> sessionTurns(SessionIndex& index, const std::vector<std::string>& keys, bool full) {
    std::vector<SessionTurnsJSON> out;
    out.reserve(keys.size());
    for (const auto& key : keys) {
        auto messages = index.messages(key);
        SessionTurnsJSON r;
        r.id = key;
        r.auftraege = Turns::from(messages, false);
        if (!full) {
            // Answers [a, b, c] become [c]. The size check also covers a prompt without answers,
            // where `end() - 1` would be invalid.
            for (auto& turn : r.auftraege)
                if (turn.antworten.size() > 1) turn.antworten.erase(turn.antworten.begin(), turn.antworten.end() - 1);
        }
        r.cli = index.cliIds(key);
        r.titel = ChainReport::title(index, key);
        // A key the index does not list keeps `archiviert` at false.
        if (auto it = index.sessions.find(key); it != index.sessions.end()) r.archiviert = it->second.isArchived;
        // The span comes from the whole transcript, noise included, so it can reach beyond the
        // first and last prompt in `auftraege`. Without messages both ends stay empty.
        if (!messages.empty()) {
            r.von = messages.front().date;
            r.bis = messages.back().date;
        }
        out.push_back(std::move(r));
    }
    return out;
}

std::string markdown(const SessionTurnsJSON& record, bool shortForm) {
    // `limit` counts only in the short form; otherwise the text goes out whole with its line
    // breaks.
    auto body = [&](const std::string& text, std::size_t limit) {
        return shortForm ? CommandText::shortened(text, limit) : text;
    };
    std::string out = text::concat({"# ", text::shownLine(record.titel), "\n\n"});
    out += text::concat({"`", text::shownLine(record.id), "`"});
    if (record.archiviert) out += " \u00B7 archiviert";
    out += " \u00B7 " + Format::date(record.von) + " \u2013 " + Format::date(record.bis) + " \u00B7 " +
           std::to_string(record.auftraege.size()) + " echte Auftr\u00E4ge\n\n";
    for (const auto& turn : record.auftraege) {
        out += "## " + Format::date(turn.datum) + " \u00B7 " + text::shownLine(turn.von) + "\n\n";
        out += body(turn.auftrag, 300) + "\n\n";
        for (const auto& answer : turn.antworten)
            out += "**Claude (" + Format::date(answer.datum) + "):** " + body(answer.text, 800) + "\n\n";
    }
    return out;
}

nlohmann::json toJson(const SessionTurnsJSON& r) {
    nlohmann::json j = nlohmann::json::object();
    j["id"] = r.id;
    j["cli"] = r.cli;
    j["titel"] = r.titel;
    j["archiviert"] = r.archiviert;
    if (r.von) j["von"] = Format::isoDate(*r.von);
    if (r.bis) j["bis"] = Format::isoDate(*r.bis);
    j["auftraege"] = nlohmann::json::array();
    // `toJson` for a turn is found through the namespace of its argument, as the overload here
    // hides the outer ones from plain lookup.
    for (const auto& turn : r.auftraege) j["auftraege"].push_back(toJson(turn));
    return j;
}

}  // namespace brinquell::SessionTurns
