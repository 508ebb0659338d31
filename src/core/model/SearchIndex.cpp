#include "model/SearchIndex.h"

#include <algorithm>
#include <cstring>

#include "foundation/Text.h"

namespace brinquell::SearchIndex {

namespace {

// glibc's memmem (two-way, vectorised) is the plain byte search used throughout.
std::size_t findFrom(std::string_view hay, std::string_view needle, std::size_t from) {
    if (from > hay.size() || needle.size() > hay.size() - from) return std::string_view::npos;
    const void* p = ::memmem(hay.data() + from, hay.size() - from, needle.data(), needle.size());
    return p ? static_cast<std::size_t>(static_cast<const char*>(p) - hay.data()) : std::string_view::npos;
}

// Moves `pos` past `lines` line feeds of `text`.
std::size_t skipLines(std::string_view text, std::size_t pos, std::size_t lines) {
    while (lines > 0) {
        const void* nl = std::memchr(text.data() + pos, '\n', text.size() - pos);
        if (!nl) return text.size();
        pos = static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) + 1;
        --lines;
    }
    return pos;
}

// Adds the marks from the line at (f, p) on; `marks` holds those before it.
void addLineMarks(std::vector<std::pair<std::size_t, std::size_t>>& marks, std::string_view folded,
                  std::string_view plain, std::size_t f = 0, std::size_t p = 0) {
    while (true) {
        marks.emplace_back(f, p);
        std::size_t nf = skipLines(folded, f, kLineMarkStep), np = skipLines(plain, p, kLineMarkStep);
        if (nf >= folded.size() || np >= plain.size()) break;
        f = nf;
        p = np;
    }
}

// The start in the plain text of the line that holds folded offset `pos`.
std::size_t plainLineStart(const SearchText& t, std::size_t pos) {
    std::string_view folded = t.folded;
    auto mark = std::upper_bound(t.lineMarks.begin(), t.lineMarks.end(), pos,
                                 [](std::size_t v, const std::pair<std::size_t, std::size_t>& m) { return v < m.first; });
    if (mark == t.lineMarks.begin()) return 0;
    --mark;
    auto lines = static_cast<std::size_t>(std::count(folded.begin() + static_cast<std::ptrdiff_t>(mark->first),
                                                     folded.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
    return skipLines(t.plain, mark->second, lines);
}

}  // namespace

namespace {

// The one rule by which a conversation's texts are joined: its title, then each message's
// searchable text on a line of its own. `add` takes each piece, `separate` comes between two.
template <typename Add, typename Separate>
void joinTexts(const Conversation& c, Add&& add, Separate&& separate) {
    add(std::string_view(c.title));
    for (const auto& m : c.messages) {
        separate();
        add(m.searchableText());
    }
}

}  // namespace

std::string plainText(const Conversation& c) {
    std::string out;
    joinTexts(c, [&](std::string_view piece) { out.append(piece); }, [&] { out += '\n'; });
    return out;
}

std::shared_ptr<const SearchText> searchText(const Conversation& c) {
    // plainText(c) and its folding, made a piece at a time so that no whole text is held on the
    // heap on the way. Folding never joins characters across a line feed, so the pieces are
    // folded one by one.
    auto t = std::make_shared<SearchText>();
    joinTexts(
        c,
        [&](std::string_view piece) {
            t->plain.append(piece);
            t->folded.append(text::fold(piece));
        },
        [&] {
            t->plain += '\n';
            t->folded += '\n';
            t->messageStarts.emplace_back(t->plain.size(), t->folded.size());
        });
    addLineMarks(t->lineMarks, t->folded, t->plain);
    return t;
}

std::shared_ptr<const SearchText> grownText(const Conversation& c, const Conversation& before,
                                            const SearchText& beforeText) {
    std::size_t kept = 0;
    const std::size_t shared = std::min(c.messages.size(), before.messages.size());
    while (kept < shared && c.messages.shares(kept, before.messages, kept)) ++kept;
    if (c.title != before.title || kept == 0 || beforeText.messageStarts.size() != before.messages.size())
        return searchText(c);
    // Up to the line feed before the first message that differs; its line and the rest anew.
    const std::size_t plainCut =
        kept < before.messages.size() ? beforeText.messageStarts[kept].first - 1 : beforeText.plain.size();
    const std::size_t foldedCut =
        kept < before.messages.size() ? beforeText.messageStarts[kept].second - 1 : beforeText.folded.size();
    auto t = std::make_shared<SearchText>();
    t->plain.reserve(plainCut + (plainCut >> 3));
    t->folded.reserve(foldedCut + (foldedCut >> 3));
    t->plain.assign(beforeText.plain.data(), plainCut);
    t->folded.assign(beforeText.folded.data(), foldedCut);
    t->messageStarts.assign(beforeText.messageStarts.begin(),
                            beforeText.messageStarts.begin() + static_cast<std::ptrdiff_t>(kept));
    for (std::size_t m = kept; m < c.messages.size(); ++m) {
        t->plain += '\n';
        t->folded += '\n';
        t->messageStarts.emplace_back(t->plain.size(), t->folded.size());
        const std::string piece = c.messages[m].searchableText();
        t->plain.append(piece);
        t->folded.append(text::fold(piece));
    }
    // The marks up to the cut stay; from the last of them on they are made anew.
    auto last =
        std::upper_bound(beforeText.lineMarks.begin(), beforeText.lineMarks.end(), foldedCut,
                         [](std::size_t v, const std::pair<std::size_t, std::size_t>& m) { return v < m.first; });
    if (last != beforeText.lineMarks.begin()) --last;
    t->lineMarks.assign(beforeText.lineMarks.begin(), last);
    const auto [f, p] = last != beforeText.lineMarks.end() ? *last : std::pair<std::size_t, std::size_t>{0, 0};
    addLineMarks(t->lineMarks, t->folded, t->plain, f, p);
    return t;
}

namespace {

// A later conversation with an id replaces an earlier one.
SearchTextIndex buildFrom(const std::vector<const Conversation*>& list) {
    std::vector<std::shared_ptr<const SearchText>> texts(list.size());
    ThreadPool::shared().parallelFor(list.size(), [&](std::size_t i) { texts[i] = searchText(*list[i]); });
    SearchTextIndex index;
    index.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) index.insert_or_assign(list[i]->id, std::move(texts[i]));
    return index;
}

}  // namespace

SearchTextIndex build(const ConversationMap& conversations) {
    std::vector<const Conversation*> list;
    list.reserve(conversations.size());
    for (const auto& [id, c] : conversations) list.push_back(c.get());
    return buildFrom(list);
}

SearchTextIndex build(const std::vector<Conversation>& conversations) {
    std::vector<const Conversation*> list;
    list.reserve(conversations.size());
    for (const auto& c : conversations) list.push_back(&c);
    return buildFrom(list);
}

SearchTextIndex build(const std::vector<SharedConversation>& conversations) {
    std::vector<const Conversation*> list;
    list.reserve(conversations.size());
    for (const auto& c : conversations)
        if (c) list.push_back(c.get());
    return buildFrom(list);
}

void merge(SearchTextIndex& into, const SearchTextIndex& fresh) {
    for (const auto& [id, t] : fresh) into.insert_or_assign(id, t);
}

std::size_t countOccurrences(std::string_view folded, std::string_view term, std::size_t cap) {
    if (term.empty()) return 0;
    std::size_t count = 0, from = 0;
    while (count < cap) {
        auto hit = findFrom(folded, term, from);
        if (hit == std::string_view::npos) break;
        ++count;
        from = hit + term.size();
    }
    return count;
}

std::optional<SearchHits> search(const SearchTextIndex& index, const SearchQuery& query, const CancelToken* cancel) {
    const auto& terms = query.terms();
    if (terms.empty()) return std::nullopt;
    std::string_view first = terms.front();
    SearchHits hits;
    for (const auto& [id, text] : index) {
        if (cancel && cancel->isCancelled()) return std::nullopt;
        if (!text) continue;
        std::string_view folded = text->folded;
        // The first occurrence decides most conversations, so it is looked for first.
        auto firstHit = findFrom(folded, first, 0);
        if (firstHit == std::string_view::npos) continue;
        bool all = true;
        for (std::size_t t = 1; t < terms.size() && all; ++t)
            all = findFrom(folded, terms[t], 0) != std::string_view::npos;
        if (!all) continue;
        std::size_t count = 1 + countOccurrences(folded.substr(firstHit + first.size()), first, kMaxMatchCount - 1);
        // Folding keeps line feeds, so the match lies on the same line of the plain text: the
        // snippet need not fold what comes before that line.
        std::string snippet = query.snippet(text->plain, SearchQuery::kSnippetRadius, plainLineStart(*text, firstHit));
        if (snippet.empty()) snippet = query.snippet(text->plain, SearchQuery::kSnippetRadius);
        hits.insert_or_assign(id, SearchHit{id, std::move(snippet), count});
    }
    if (cancel && cancel->isCancelled()) return std::nullopt;
    return hits;
}

}  // namespace brinquell::SearchIndex
