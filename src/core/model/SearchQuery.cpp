#include "model/SearchQuery.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "foundation/Text.h"

namespace brinquell {

namespace {

bool isQuoteCluster(std::string_view cluster) {
    // U+0022 ", U+201E „, U+201C “; any other quotation mark is an ordinary character.
    return cluster == "\"" || cluster == "\xE2\x80\x9E" || cluster == "\xE2\x80\x9C";
}

bool isWhiteSpace(char32_t c) { return text::isWhitespaceChar(c) || text::isNewlineChar(c); }

void splitAtSpaces(std::string_view s, std::vector<std::string>& pieces) {
    for (auto part : text::split(s, ' '))
        if (!part.empty()) pieces.emplace_back(part);
}

void splitAtWhiteSpace(std::string_view s, std::vector<std::string>& pieces) {
    std::size_t partStart = 0;
    text::forEachCodePoint(s, [&](text::CodePointAt c) {
        if (!isWhiteSpace(c.codePoint)) return;
        if (c.start > partStart) pieces.emplace_back(s.substr(partStart, c.start - partStart));
        partStart = c.end;
    });
    if (s.size() > partStart) pieces.emplace_back(s.substr(partStart));
}

// The folded form of a text, a stretch at a time, with for every folded byte the offset in the
// source of the grapheme cluster it came from. A stretch ends at a line feed or, in a long line,
// at another cluster boundary, and is at most kMaxStretch bytes (and one cluster) long: folding
// keeps a cluster whole, so it is the same whatever the cut. Only the folded bytes not let go yet
// are kept (dropBefore): a search that looked at a stretch lets it go, and a text of any length
// costs a few stretches. Folded positions count from the start of the whole folded text.
class FoldedText {
public:
    static constexpr std::size_t kMaxStretch = 1u << 16;

    FoldedText(std::string_view source, std::size_t from) : source_(source), consumed_(from) {
        offsets_.push_back(from);
    }

    // The folded bytes kept: positions [kept(), end()).
    std::size_t kept() const { return base_; }
    std::size_t end() const { return base_ + folded_.size(); }
    std::string_view folded() const { return folded_; }
    bool atEnd() const { return consumed_ >= source_.size(); }

    // Folds the next stretch. Stretches start small (a match is usually near) and double.
    void extend() {
        if (atEnd()) return;
        const std::size_t stop = stretchEnd();
        chunk_ = std::clamp<std::size_t>(chunk_ * 2, 256, kMaxStretch);
        std::vector<std::size_t> chunkOffsets;
        std::string chunk = text::foldWithOffsets(source_.substr(consumed_, stop - consumed_), chunkOffsets);
        offsets_.pop_back();  // the old end marker
        offsets_.reserve(offsets_.size() + chunk.size() + 1);
        for (std::size_t i = 0; i < chunk.size(); ++i) {
            std::size_t at = consumed_ + chunkOffsets[i];
            // The fold's ASCII path gives one offset per byte, but "\r\n" is one cluster: its
            // line feed belongs to the carriage return's cluster.
            if (source_[at] == '\n' && at > consumed_ && source_[at - 1] == '\r') --at;
            offsets_.push_back(at);
        }
        folded_ += chunk;
        consumed_ = stop;
        offsets_.push_back(consumed_);
    }

    // Lets go of the folded bytes before position `at` (at most up to end()).
    void dropBefore(std::size_t at) {
        const std::size_t n = std::min(at, end()) - std::min(at, base_);
        if (n == 0) return;
        folded_.erase(0, n);
        offsets_.erase(offsets_.begin(), offsets_.begin() + static_cast<std::ptrdiff_t>(n));
        base_ += n;
    }

    // The source range of the folded positions [a, b) (kept ones), widened to whole clusters.
    SearchQuery::Range sourceRange(std::size_t a, std::size_t b) const {
        std::size_t start = offsetAt(a);
        std::size_t lastCluster = offsetAt(b - 1);
        std::size_t k = b;
        while (k < end() && offsetAt(k) <= lastCluster) ++k;
        return {start, offsetAt(k)};
    }

    // The first folded position from `from` on whose source cluster starts at or after
    // `sourcePos`; end() when none is folded yet.
    std::size_t foldedIndexAt(std::size_t sourcePos, std::size_t from) const {
        std::size_t k = std::max(from, base_);
        while (k < end() && offsetAt(k) < sourcePos) ++k;
        return k;
    }

private:
    std::size_t offsetAt(std::size_t at) const { return offsets_[at - base_]; }

    // Where the next stretch ends: the rest when it is short, else a line feed past chunk_
    // bytes, else (a long line) a cluster boundary there.
    std::size_t stretchEnd() const {
        const std::size_t rest = source_.size() - consumed_;
        if (rest <= chunk_ + kMaxStretch / 4) return source_.size();
        const std::size_t want = consumed_ + std::max<std::size_t>(chunk_, 1);
        const std::size_t limit = std::min(source_.size(), want + kMaxStretch / 4);
        const std::string_view look = source_.substr(want, limit - want);
        if (auto nl = look.find('\n'); nl != std::string_view::npos) return want + nl + 1;
        // Two ASCII characters side by side are two clusters, but for "\r\n".
        for (std::size_t at = std::max(want, consumed_ + 1); at < limit; ++at) {
            const auto before = static_cast<unsigned char>(source_[at - 1]);
            const auto here = static_cast<unsigned char>(source_[at]);
            if (before < 0x80 && here < 0x80 && !(before == '\r' && here == '\n')) return at;
        }
        // No ASCII pair near (a line of another script): the clusters from the last boundary,
        // which is where this stretch starts.
        const auto bounds = text::graphemeBoundaries(source_.substr(consumed_, limit - consumed_));
        // The last one is only where the look ended; the one before is a true boundary.
        if (bounds.size() > 2) return consumed_ + bounds[bounds.size() - 2];
        return source_.size();
    }

    std::string_view source_;
    std::size_t consumed_;
    std::size_t chunk_ = 0;  // the first stretch is one line
    std::size_t base_ = 0;   // the folded bytes let go
    std::string folded_;
    std::vector<std::size_t> offsets_;  // one per kept folded byte, then the consumed end
};

// The first occurrence of `needle` in the folded form of `text`, starting at `from` (0 or just
// after a line feed); folds only as far as needed and keeps only the stretch it looks at.
std::optional<SearchQuery::Range> findFolded(std::string_view text, std::size_t from, std::string_view needle) {
    if (needle.empty()) return std::nullopt;
    FoldedText ft(text, from);
    while (!ft.atEnd()) {
        ft.extend();
        auto hit = ft.folded().find(needle);
        if (hit != std::string_view::npos) return ft.sourceRange(ft.kept() + hit, ft.kept() + hit + needle.size());
        // A later match may begin in the tail of what was searched.
        if (ft.end() >= needle.size()) ft.dropBefore(ft.end() - needle.size() + 1);
    }
    return std::nullopt;
}

// Every occurrence of each of `terms` in the folded form of `in`, non-overlapping within a term,
// at most `limit` per term, in one pass that keeps only the stretch it looks at. `enough` ends it
// early: given the hits so far, whether more would change nothing.
std::vector<std::vector<SearchQuery::Range>> foldedHits(
    std::string_view in, const std::vector<std::string>& terms, std::size_t limit,
    const std::function<bool(const std::vector<std::vector<SearchQuery::Range>>&)>& enough) {
    std::vector<std::vector<SearchQuery::Range>> hits(terms.size());
    std::vector<std::size_t> from(terms.size(), 0);  // where each term's next search starts
    FoldedText ft(in, 0);
    while (!ft.atEnd() && !enough(hits)) {
        ft.extend();
        std::size_t keep = ft.end();
        for (std::size_t t = 0; t < terms.size(); ++t) {
            const std::string& term = terms[t];
            while (hits[t].size() < limit && from[t] < ft.end()) {
                const auto at = ft.folded().find(term, from[t] - ft.kept());
                if (at == std::string_view::npos) break;
                const std::size_t hit = ft.kept() + at;
                const SearchQuery::Range r = ft.sourceRange(hit, hit + term.size());
                hits[t].push_back(r);
                // Go on from the end of this occurrence in the source text.
                from[t] = ft.foldedIndexAt(r.end, hit + term.size());
            }
            if (hits[t].size() >= limit) continue;  // done: it keeps nothing
            // A later occurrence may begin in the tail of what was searched.
            if (ft.end() >= term.size()) from[t] = std::max(from[t], ft.end() - term.size() + 1);
            keep = std::min(keep, from[t]);
        }
        ft.dropBefore(keep);
    }
    return hits;
}

// The start of the cluster `count` clusters before `pos` (a cluster boundary), or 0.
std::size_t clustersBefore(std::string_view text, std::size_t pos, std::size_t count) {
    std::size_t segEnd = pos;
    while (count > 0 && segEnd > 0) {
        // The segment runs from just after the previous line feed to segEnd; a line feed ending
        // the segment belongs to it, and every line feed ends a cluster.
        std::size_t segStart = 0;
        if (segEnd >= 2) {
            auto nl = text.substr(0, segEnd - 1).rfind('\n');
            if (nl != std::string_view::npos) segStart = nl + 1;
        }
        std::string_view seg = text.substr(segStart, segEnd - segStart);
        bool simple = true;  // ASCII without carriage returns: one byte is one cluster
        for (unsigned char c : seg)
            if (c >= 0x80 || c == '\r') {
                simple = false;
                break;
            }
        if (simple) {
            if (seg.size() >= count) return segEnd - count;
            count -= seg.size();
            segEnd = segStart;
            continue;
        }
        auto b = text::graphemeBoundaries(seg);
        std::size_t clusters = b.size() - 1;
        if (clusters >= count) return segStart + b[clusters - count];
        count -= clusters;
        segEnd = segStart;
    }
    return segEnd;
}

std::string excerpt(std::string_view text, SearchQuery::Range match, std::size_t radius) {
    std::size_t start = clustersBefore(text, match.start, radius);
    std::size_t end = match.end + text::graphemePrefixBytes(text.substr(match.end), radius);
    // A character may be made of any number of code points: each side, and the match itself,
    // is also cut in bytes, between code points.
    const std::size_t side = std::max<std::size_t>(radius, 1) * text::kMaxCharacterBytes;
    if (match.start > side && start < match.start - side) start = text::codePointStart(text, match.start - side);
    const std::size_t matchEnd = std::min(match.end, text::codePointStart(text, match.start + side));
    if (end > matchEnd + side) end = text::codePointStart(text, matchEnd + side);
    std::string part(text.substr(start, end - start));
    for (auto& c : part)
        if (c == '\n') c = ' ';
    part = text::replaceAll(part, "  ", " ");
    std::string out;
    if (start > 0) out += "\xE2\x80\xA6";
    out += text::trimWhitespace(part);
    if (end < text.size()) out += "\xE2\x80\xA6";
    return out;
}

}  // namespace

SearchQuery::SearchQuery(std::string_view searchText) {
    std::vector<std::string> pieces;
    std::string current;
    bool phrase = false;
    auto bounds = text::graphemeBoundaries(searchText);
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        std::string_view cluster = searchText.substr(bounds[i], bounds[i + 1] - bounds[i]);
        if (!isQuoteCluster(cluster)) {
            current += cluster;
            continue;
        }
        if (phrase) {
            if (!current.empty()) pieces.push_back(current);
        } else if (!text::trimWhitespace(current).empty()) {
            splitAtSpaces(current, pieces);
        }
        current.clear();
        phrase = !phrase;
    }
    if (phrase) {
        if (!current.empty()) pieces.push_back(current);
    } else {
        splitAtWhiteSpace(current, pieces);
    }
    for (const auto& piece : pieces) {
        std::string folded = text::fold(text::trimWhitespace(piece));
        if (!folded.empty()) terms_.push_back(std::move(folded));
    }
}

std::string SearchQuery::snippet(std::string_view in, std::size_t radius) const {
    return snippet(in, radius, 0);
}

std::string SearchQuery::snippet(std::string_view in, std::size_t radius, std::size_t searchFrom) const {
    if (terms_.empty() || searchFrom > in.size()) return {};
    auto match = findFolded(in, searchFrom, terms_.front());
    if (!match) return {};
    return excerpt(in, *match, radius);
}

std::vector<SearchQuery::Range> SearchQuery::ranges(std::string_view in) const {
    std::vector<Range> result;
    if (terms_.empty()) return result;
    // Term after term: once the first term alone fills the list, the others add nothing.
    const auto hits = foldedHits(in, terms_, kMaxRanges, [](const auto& h) { return h.front().size() >= kMaxRanges; });
    for (const auto& termHits : hits)
        for (const auto& r : termHits) {
            if (result.size() == kMaxRanges) return result;
            result.push_back(r);
        }
    return result;
}

std::size_t SearchQuery::termsFound(std::string_view in) const {
    const auto hits = foldedHits(in, terms_, 1, [](const auto& h) {
        return std::all_of(h.begin(), h.end(), [](const auto& termHits) { return !termHits.empty(); });
    });
    return static_cast<std::size_t>(
        std::count_if(hits.begin(), hits.end(), [](const auto& termHits) { return !termHits.empty(); }));
}

}  // namespace brinquell
