#pragma once

#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <string>
#include <string_view>
#include <vector>

#include "model/Favorite.h"
#include "model/SearchQuery.h"
#include "model/SourceFilter.h"

namespace brinquell::FavoritesListing {

enum class Grouping { date, chat };

// The text a query is matched against: text, note and chat title, folded.
std::string foldedSearchText(const Favorite& favorite);

// Whether a favourite passes the source filter and every term of the query. `folded` is its
// foldedSearchText (worked out once per favourite, not per keystroke).
bool passes(const Favorite& favorite, std::string_view folded, SourceFilter filter, const SearchQuery& query);

// The month a favourite is grouped under: its message's date, else the day it was starred, in
// `zone`; as year * 100 + month.
int monthOf(const Favorite& favorite, const QTimeZone& zone);

// "März 2026": the stand-alone month name and the year in the locale's words and digits.
QString monthLabel(int month, const QLocale& locale);

struct Group {
    // Unique within one listing: two chats with one title, or the same month name in two
    // years, are different groups. The view shows only the label.
    std::string key;
    QString label;
    std::vector<std::size_t> members;  // indices into the list given, in its order
};

// Groups in the order their first member stands in `favorites`; members keep that order too.
// `months[i]` is monthOf(favorites[i]) (only read for date grouping).
std::vector<Group> group(const std::vector<const Favorite*>& favorites, const std::vector<int>& months,
                         Grouping grouping, const QLocale& locale);

// The longest text a card shows before "Ganze Nachricht anzeigen", in user-perceived characters.
inline constexpr std::size_t kCutLength = 900;

struct Cut {
    std::string shown;
    bool isLong = false;    // longer than kCutLength, whatever is shown
    bool cutShort = false;  // `shown` is the beginning only: " …" follows it
};

// The card's text: whole when short or expanded, else its first kCutLength characters.
Cut cut(std::string_view text, bool expanded);

}  // namespace brinquell::FavoritesListing
