/*
 * Carries out `suche`: checks the arguments, fills a SearchRequest, searches through a fresh index
 * and prints the hits as JSON or Markdown. The hits pass through three stages: all of them, the
 * list after reduction to one per session, and the part of that list within the limit. The totals
 * come from the first stage and the printed entries from the last.
 */
#include <nlohmann/json.hpp>

#include <set>

#include "foundation/Text.h"
#include "foundation/CommandText.h"
#include "headless/cli/CLI.h"
#include "sessions/CLIError.h"
#include "headless/cli/Commands.h"
#include "foundation/Format.h"
#include "model/SearchQuery.h"
#include "sessions/SessionIndex.h"
#include "sessions/SessionSearch.h"
#include "sessions/SinceDay.h"

namespace brinquell::Commands {

namespace {

std::string markdown(const std::string& raw, const std::vector<SessionSearch::Hit>& hits, std::size_t sessions,
                     const std::vector<SessionSearch::Hit>& shown, std::size_t listed, bool excludedAny) {
    std::string out = "# Suche „" + text::shownLine(raw) + "“: " + std::to_string(hits.size()) + " Treffer in " +
                      std::to_string(sessions) + " Sessions";
    if (excludedAny) out += ", ohne die aufrufende Session";
    // Compares with the list before the cut, not with all hits: if 50 hits shrink to 20 sessions
    // and the limit is 30, nothing was cut and the remark is left out.
    if (shown.size() < listed) out += " (die neuesten " + std::to_string(shown.size()) + ")";
    out += "\n\n";
    for (const auto& hit : shown) {
        out += "- " + Format::date(hit.datum) + " · **" + text::shownLine(hit.titel) + "** · `" +
               text::shownLine(hit.sessionKey()) + "`";
        if (hit.archiviert) out += " · archiviert";
        out += " · " + text::shownLine(hit.rolle);
        // A count of 1 would add nothing to the entry, so it is left out like a missing one.
        if (hit.trefferInSession && *hit.trefferInSession >= 2)
            out += " · " + std::to_string(*hit.trefferInSession) + " Treffer";
        out += "\n  > " + text::shownLine(hit.auszug) + "\n";
    }
    return out;
}

}  // namespace

void suche(const Arguments& arguments, const CLI::IO& io) {
    std::string raw = text::join(arguments.positional, " ");
    // Asked of the parsed query, not of the raw text, so input that yields no search terms is
    // refused before an index is built.
    if (!SearchQuery(raw).hasTerms()) throw CLI::missingSearchTerm();
    const int max = CommandText::maxHits(arguments.value("--max"));

    SessionSearch::SearchRequest request;
    request.raw = raw;
    if (auto project = arguments.value("--projekt")) request.project = text::fold(*project);
    if (auto since = arguments.value("--seit")) {
        request.since = SinceDay::parseSinceDay(*since);
        // A date that cannot be parsed stops the command; otherwise the search would silently run
        // without the limit.
        if (!request.since) throw CLIError("--seit erwartet JJJJ-MM-TT, nicht „" + *since + "“.");
    }
    request.includeNoise = arguments.has("--alles");

    SessionIndex index;
    if (!arguments.has("--mit-eigener")) request.excluded = SessionSearch::ownSessionClis(index);
    if (auto other = arguments.value("--ohne")) {
        // One session can have several CLI ids, and the exclusion works on those, so all of them
        // are added.
        auto ids = index.cliIds(index.resolve(*other));
        request.excluded.insert(ids.begin(), ids.end());
    }

    auto hits = SessionSearch::searchHits(index, request, [&](std::string_view line) { io.note(line); });
    notePassedOver(index, io);
    const bool everyHit = arguments.has("--alle-treffer");
    std::vector<SessionSearch::Hit> list = everyHit ? hits : SessionSearch::bestPerSession(hits);
    std::vector<SessionSearch::Hit> shown = list;
    // A limit below 1 leaves the list whole. resize keeps the front, so which hits survive depends
    // on the order the search delivered.
    if (max >= 1 && shown.size() > static_cast<std::size_t>(max)) shown.resize(static_cast<std::size_t>(max));
    std::set<std::string> sessions;
    // Counted over all hits, so neither the reduction nor the limit changes the number: 50 hits
    // from 20 sessions give 20 even with "--max 5".
    for (const auto& hit : hits) sessions.insert(hit.sessionKey());

    if (arguments.has("--json")) {
        nlohmann::json gezeigt = nlohmann::json::array();
        for (const auto& hit : shown) gezeigt.push_back(toJson(hit));
        // "treffer" and "sessions" describe the whole search, so they can exceed the length of
        // "gezeigt".
        nlohmann::json result = {{"anfrage", raw},
                                 {"treffer", hits.size()},
                                 {"sessions", sessions.size()},
                                 {"gezeigt", std::move(gezeigt)}};
        Format::printJSON(result, io.out);
        return;
    }
    io.out << text::shownText(markdown(raw, hits, sessions.size(), shown, list.size(), !request.excluded.empty()));
}

}  // namespace brinquell::Commands
