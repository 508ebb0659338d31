/*
 * Turns conversation summaries into the sidebar's rows and section titles, and picks the text laid
 * over an empty list. make() branches on whether the query has terms: without them the date
 * grouping sets sections and order, with them one section titled by the number of rows holds the
 * rows ranked by hits. The functions keep no state, so the result depends on the arguments and the
 * translation alone.
 */
#include "models/SidebarListing.h"

#include <QCoreApplication>

#include <algorithm>

#include "model/SearchQuery.h"
#include "models/DateGrouping.h"

namespace brinquell::SidebarListing {
namespace {
QString tr(const char* text) { return QCoreApplication::translate("SidebarView", text); }

std::optional<SearchHit> hitOf(const SearchHits& hits, const std::string& id) {
    auto it = hits.find(id);
    if (it == hits.end()) return std::nullopt;
    return it->second;
}
}  // namespace

QString hitsTitle(std::size_t count) {
    if (count == 1) return tr("1 Treffer");
    return tr("%1 Treffer").arg(count);
}

// Works on its own copy, so the caller keeps its order. A summary without an entry in `hits`
// counts as 0; counts of 0, 3, 3 come out as 3, 3, 0, the newer of the two threes first.
std::vector<ConversationSummary> sortedByHits(std::vector<ConversationSummary> rows, const SearchHits& hits) {
    auto count = [&hits](const ConversationSummary& s) {
        auto it = hits.find(s.id);
        return it == hits.end() ? std::size_t(0) : it->second.matchCount;
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const ConversationSummary& a, const ConversationSummary& b) {
        std::size_t ca = count(a), cb = count(b);
        if (ca != cb) return ca > cb;
        return a.updatedAt > b.updatedAt;
    });
    return rows;
}

Listing make(const std::vector<ConversationSummary>& visible, const SearchQuery& query,
             const SearchHits& hits, bool isSearching, const QDateTime& now, const QLocale& locale) {
    Listing out;
    out.rows.reserve(visible.size());
    if (!query.hasTerms()) {
        for (auto& section : DateGrouping::group(visible, now, locale)) {
            out.sections.push_back(section.label);
            for (auto& s : section.summaries) out.rows.push_back(Row{std::move(s), std::nullopt, section.label});
        }
        return out;
    }
    out.ranked = true;
    // Leaves the sections empty, so no "0 Treffer" stands there until the search has ended.
    if (isSearching && visible.empty()) return out;
    QString title = hitsTitle(visible.size());
    out.sections.push_back(title);
    for (auto& s : sortedByHits(visible, hits)) {
        // Looked up before the next line moves `s` away with its id.
        auto hit = hitOf(hits, s.id);
        out.rows.push_back(Row{std::move(s), std::move(hit), title});
    }
    return out;
}

std::size_t chatCount(const std::vector<ConversationSummary>& summaries, bool showAutomated) {
    if (showAutomated) return summaries.size();
    return static_cast<std::size_t>(std::count_if(summaries.begin(), summaries.end(),
                                                  [](const ConversationSummary& s) { return !s.isAutomated; }));
}

std::optional<Overlay> overlay(bool listEmpty, bool queryHasTerms, bool isSearching, bool isLoading) {
    // Rows on show win over a running search or load.
    if (!listEmpty) return std::nullopt;
    if (isSearching || isLoading)
        return Overlay{true, queryHasTerms ? tr("Suche läuft …") : tr("Chats werden geladen …")};
    return Overlay{false, queryHasTerms ? tr("Keine Treffer") : tr("Noch keine Chats")};
}

}  // namespace brinquell::SidebarListing
