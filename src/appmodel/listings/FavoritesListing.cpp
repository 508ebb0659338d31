/*
 * Prepares favourites for display: joins and folds their searchable text, filters them, groups
 * them by month or chat, and cuts long card texts. foldedSearchText and monthOf give values per
 * favourite that passes and group take as arguments instead of working them out again. Groups
 * refer to favourites by position, so they fit only the list they were built from.
 */
#include "listings/FavoritesListing.h"

#include <QDate>
#include <QDateTime>

#include <unordered_map>

#include "base/QtValues.h"
#include "foundation/Text.h"
#include "texts/SessionText.h"
#include "theme/DateFormat.h"

namespace brinquell::FavoritesListing {

std::string foldedSearchText(const Favorite& favorite) {
    std::string joined;
    joined.reserve(favorite.text.size() + favorite.note.size() + favorite.conversationTitle.size() + 2);
    joined += favorite.text;
    // The space keeps the end of one field from running into the start of the next.
    joined += ' ';
    joined += favorite.note;
    joined += ' ';
    joined += favorite.conversationTitle;
    return text::fold(joined);
}

bool passes(const Favorite& favorite, std::string_view folded, SourceFilter filter, const SearchQuery& query) {
    if (!admits(filter, favorite.source)) return false;
    // Terms are compared as they are with the folded text, in any order and in any field; a query
    // without terms lets all favourites of an admitted source through.
    for (const auto& term : query.terms())
        if (folded.find(term) == std::string_view::npos) return false;
    return true;
}

int monthOf(const Favorite& favorite, const QTimeZone& zone) {
    const Date date = favorite.messageDate.value_or(favorite.addedAt);
    const QDate day = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(date.unixTime() * 1000.0), zone).date();
    // March 2026 becomes 202603, which monthLabel splits again into 2026 and 3.
    return day.year() * 100 + day.month();
}

QString monthLabel(int month, const QLocale& locale) {
    const QDate first(month / 100, month % 100, 1);
    return DateFormat::monthYear(first, locale);
}

// For date grouping, months needs an entry for each favourite; for chat grouping it may be empty.
std::vector<Group> group(const std::vector<const Favorite*>& favorites, const std::vector<int>& months,
                         Grouping grouping, const QLocale& locale) {
    std::vector<Group> groups;
    std::unordered_map<std::string, std::size_t> byKey;
    std::unordered_map<int, QString> labels;  // a few dozen months over thousands of favourites
    for (std::size_t i = 0; i < favorites.size(); ++i) {
        const Favorite& f = *favorites[i];
        std::string key;
        if (grouping == Grouping::chat) {
            key = "chat:" + f.conversationId;
        } else {
            key = "month:" + std::to_string(months[i]);
        }
        // A new key is given the position its group will take once pushed below. The key may have
        // been moved into the map, so it is read back from it->first.
        auto [it, added] = byKey.try_emplace(std::move(key), groups.size());
        if (added) {
            Group g;
            g.key = it->first;
            if (grouping == Grouping::chat) {
                g.label = SessionText::isolated(f.conversationTitle);
            } else {
                auto label = labels.find(months[i]);
                if (label == labels.end()) label = labels.emplace(months[i], monthLabel(months[i], locale)).first;
                g.label = label->second;
            }
            groups.push_back(std::move(g));
        }
        groups[it->second].members.push_back(i);
    }
    return groups;
}

Cut cut(std::string_view text, bool expanded) {
    // Counting stops early: only whether the text goes past the limit matters.
    const std::size_t prefix = text::graphemePrefixBytes(text, kCutLength);
    // A text that ends exactly at the limit has a prefix of its full size and counts as short.
    const bool isLong = prefix < text.size();
    if (!isLong || expanded) return {std::string(text), isLong, false};
    return {std::string(text.substr(0, prefix)), true, true};
}

}  // namespace brinquell::FavoritesListing
