#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

#include "model/ChatRecords.h"
#include "model/SearchHit.h"

namespace brinquell {

class SearchQuery;

// What the sidebar's list shows, worked out from the library's state: date sections without
// search terms, else one "N Treffer" section ranked by hits.
namespace SidebarListing {

struct Row {
    ConversationSummary summary;
    std::optional<SearchHit> hit;
    QString section;
    bool operator==(const Row&) const = default;
};

struct Listing {
    std::vector<Row> rows;  // in section order
    // The titles of the sections, in order; a hits section may have no rows ("0 Treffer").
    std::vector<QString> sections;
    bool ranked = false;  // one section of hits instead of date sections
    bool operator==(const Listing&) const = default;
};

// `visible` is LibraryStore::visibleSummaries(), newest first.
Listing make(const std::vector<ConversationSummary>& visible, const SearchQuery& query,
             const SearchHits& hits, bool isSearching, const QDateTime& now, const QLocale& locale);

// Most hits first, then the newer; rows equal in both keep their order.
std::vector<ConversationSummary> sortedByHits(std::vector<ConversationSummary> rows, const SearchHits& hits);

// "1 Treffer", else the number and " Treffer".
QString hitsTitle(std::size_t count);

// The centred text over an empty list, or nothing while the list has rows.
struct Overlay {
    bool busy = false;  // with a spinner
    QString text;
    bool operator==(const Overlay&) const = default;
};
std::optional<Overlay> overlay(bool listEmpty, bool queryHasTerms, bool isSearching, bool isLoading);

}  // namespace SidebarListing

}  // namespace brinquell
