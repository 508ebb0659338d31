/*
 * Turns the visible conversations into the rows and section titles of the sidebar list. Without
 * search terms, make takes order and sections from DateGrouping; with terms, it ranks the rows by
 * hits and puts them under a single title. overlay works apart from this and picks the text for an
 * empty list from state flags.
 */
#include "listings/SidebarListing.h"

#include <QCoreApplication>

#include <algorithm>

#include "listings/DateGrouping.h"
#include "model/SearchQuery.h"

namespace brinquell::SidebarListing {
QString hitsTitle(std::size_t count) {
    if (count == 1) return QCoreApplication::translate("SidebarView", "1 Treffer");
    return QCoreApplication::translate("SidebarView", "%1 Treffer").arg(count);
}

namespace {
// The ranked order as positions into `rows`: most hits first, ties newest first. Each row's
// hit is looked up once and the heavy summaries are not moved while sorting.
struct Ranked {
    std::size_t index;
    const SearchHit* hit;
};

// The result points into hits and holds positions in rows, so both must stay unchanged while it is
// used. A row without a hit is kept and ranks as zero matches.
std::vector<Ranked> rankByHits(const std::vector<ConversationSummary>& rows, const SearchHits& hits) {
    std::vector<Ranked> order;
    order.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto it = hits.find(rows[i].id);
        order.push_back(Ranked{i, it == hits.end() ? nullptr : &it->second});
    }
    auto count = [](const Ranked& r) { return r.hit ? r.hit->matchCount : std::size_t(0); };
    // Match counts 2, 5, 2 with the third row newer than the first give the order 1, 2, 0.
    std::stable_sort(order.begin(), order.end(), [&](const Ranked& a, const Ranked& b) {
        std::size_t ca = count(a), cb = count(b);
        if (ca != cb) return ca > cb;
        return rows[a.index].updatedAt > rows[b.index].updatedAt;
    });
    return order;
}
}  // namespace

std::vector<ConversationSummary> sortedByHits(std::vector<ConversationSummary> rows, const SearchHits& hits) {
    std::vector<ConversationSummary> out;
    out.reserve(rows.size());
    // Sorting is finished by now and each position occurs once, so no row is read after it was
    // moved from.
    for (const auto& r : rankByHits(rows, hits)) out.push_back(std::move(rows[r.index]));
    return out;
}

Listing make(const std::vector<ConversationSummary>& visible, const SearchQuery& query,
             const SearchHits& hits, bool isSearching, const QDateTime& now, const QLocale& locale) {
    Listing out;
    out.rows.reserve(visible.size());
    if (!query.hasTerms()) {
        for (auto& section : DateGrouping::group(visible, now, locale)) {
            out.sections.push_back(section.label);
            // The sections are this function's own copies, so their summaries can be moved out
            // while visible stays untouched.
            for (auto& s : section.summaries) out.rows.push_back(Row{std::move(s), std::nullopt, section.label});
        }
        return out;
    }
    out.ranked = true;
    // While a search runs without results there is no title yet, so "0 Treffer" appears only once
    // it has ended.
    if (isSearching && visible.empty()) return out;
    // The title counts conversations, not the matches inside them.
    QString title = hitsTitle(visible.size());
    out.sections.push_back(title);
    for (const auto& r : rankByHits(visible, hits)) {
        std::optional<SearchHit> hit;
        if (r.hit) hit = *r.hit;
        out.rows.push_back(Row{visible[r.index], std::move(hit), title});
    }
    return out;
}

std::optional<Overlay> overlay(bool listEmpty, bool queryHasTerms, bool isSearching, bool isLoading) {
    if (!listEmpty) return std::nullopt;
    // Running work is checked first, so an empty list is not called final too early.
    if (isSearching || isLoading)
        return Overlay{true, queryHasTerms ? QCoreApplication::translate("SidebarView", "Suche läuft …")
                                           : QCoreApplication::translate("SidebarView", "Chats werden geladen …")};
    return Overlay{false, queryHasTerms ? QCoreApplication::translate("SidebarView", "Keine Treffer")
                                        : QCoreApplication::translate("SidebarView", "Noch keine Chats")};
}

}  // namespace brinquell::SidebarListing
