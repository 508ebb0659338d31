#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/PageAllocator.h"
#include "foundation/ThreadPool.h"
#include "model/Library.h"
#include "model/SearchHit.h"
#include "model/SearchQuery.h"

namespace brinquell {

// The search text of one conversation: its title and the searchable text of each message,
// joined by line feeds, and the same folded. Immutable once made, so snapshots of the index
// share the texts instead of copying them.
struct SearchText {
    // A long text is a mapping of its own: a live session's text is made anew at every growth.
    using String = std::basic_string<char, std::char_traits<char>, PageAllocator<char>>;
    String plain;
    String folded;
    // Folding keeps every line feed, so line n of one text is line n of the other. Every
    // kLineMarkStep-th line start, as (offset in folded, offset in plain), so that a match in
    // the folded text finds its line in the plain text without counting from the start.
    std::vector<std::pair<std::size_t, std::size_t>> lineMarks;
    // Where each message's line starts, as (offset in plain, offset in folded): a grown value of
    // the conversation keeps the text of the messages it shares with this one.
    std::vector<std::pair<std::size_t, std::size_t>> messageStarts;
};

using SearchTextIndex = std::unordered_map<std::string, std::shared_ptr<const SearchText>>;

namespace SearchIndex {

inline constexpr std::size_t kMaxMatchCount = 999;
inline constexpr std::size_t kLineMarkStep = 32;

// The title and each message's searchable text, one to a line.
std::string plainText(const Conversation& conversation);
// The same text with its folding, as the index keeps it.
std::shared_ptr<const SearchText> searchText(const Conversation& conversation);

// The text of `conversation`, a grown value of `before` whose text is `beforeText`: the lines of
// the messages both hold (the very same messages, from the first on) are taken over, the rest is
// made anew, so that a live session's growth costs what it added. The same text as
// searchText(conversation).
std::shared_ptr<const SearchText> grownText(const Conversation& conversation, const Conversation& before,
                                            const SearchText& beforeText);

// The texts of every conversation, made in parallel on the core pool.
SearchTextIndex build(const ConversationMap& conversations);
SearchTextIndex build(const std::vector<Conversation>& conversations);
SearchTextIndex build(const std::vector<SharedConversation>& conversations);

// Entries of `fresh` replace those of `into` with the same id; the others stay.
void merge(SearchTextIndex& into, const SearchTextIndex& fresh);

// Non-overlapping occurrences of `term` in `folded`, counted up to `cap`.
std::size_t countOccurrences(std::string_view folded, std::string_view term, std::size_t cap = kMaxMatchCount);

// One hit per conversation whose folded text holds every term (anywhere, in any order); the
// count is that of the first term, the snippet comes from the plain text. Nothing when the query
// has no terms or when `cancel` was set during the search.
std::optional<SearchHits> search(const SearchTextIndex& index, const SearchQuery& query,
                                 const CancelToken* cancel = nullptr);

}  // namespace SearchIndex

}  // namespace brinquell
