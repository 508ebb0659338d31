#include "model/SearchQuery.h"

#include <algorithm>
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

// The folded form of a stretch of text with, for every folded byte, the offset in the source
// of the grapheme cluster it came from. Folding goes line by line (a line feed always ends a
// grapheme cluster), so a search can stop as soon as it has found what it looks for.
class FoldedText {
public:
    FoldedText(std::string_view source, std::size_t from) : source_(source), consumed_(from) {
        offsets_.push_back(from);
    }

    const std::string& folded() const { return folded_; }
    bool atEnd() const { return consumed_ >= source_.size(); }

    // Folds the next stretch, up to and including a line feed. Stretches start small (a match
    // is usually near) and double, so a long text costs few calls.
    void extend() {
        if (atEnd()) return;
        std::size_t end = source_.size();
        if (source_.size() - consumed_ > chunk_) {
            auto nl = source_.find('\n', consumed_ + chunk_);
            if (nl != std::string_view::npos) end = nl + 1;
        }
        chunk_ = std::clamp<std::size_t>(chunk_ * 2, 256, 1u << 16);
        std::vector<std::size_t> chunkOffsets;
        std::string chunk = text::foldWithOffsets(source_.substr(consumed_, end - consumed_), chunkOffsets);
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
        consumed_ = end;
        offsets_.push_back(consumed_);
    }

    void extendAll() {
        while (!atEnd()) extend();
    }

    // The source range of the folded bytes [a, b), widened to whole grapheme clusters.
    SearchQuery::Range sourceRange(std::size_t a, std::size_t b) const {
        std::size_t start = offsets_[a];
        std::size_t lastCluster = offsets_[b - 1];
        std::size_t k = b;
        while (k < folded_.size() && offsets_[k] <= lastCluster) ++k;
        return {start, offsets_[k]};
    }

    // The first folded byte whose source cluster starts at or after `sourcePos`.
    std::size_t foldedIndexAt(std::size_t sourcePos, std::size_t from) const {
        std::size_t k = from;
        while (k < folded_.size() && offsets_[k] < sourcePos) ++k;
        return k;
    }

private:
    std::string_view source_;
    std::size_t consumed_;
    std::size_t chunk_ = 0;  // the first stretch is one line
    std::string folded_;
    std::vector<std::size_t> offsets_;  // one per folded byte, then the consumed end
};

// The first occurrence of `needle` in the folded form of `text`, starting at `from` (0 or just
// after a line feed); folds only as far as needed.
std::optional<SearchQuery::Range> findFolded(std::string_view text, std::size_t from, std::string_view needle) {
    if (needle.empty()) return std::nullopt;
    FoldedText ft(text, from);
    std::size_t searchFrom = 0;
    while (!ft.atEnd()) {
        ft.extend();
        const std::string& f = ft.folded();
        auto hit = std::string_view(f).find(needle, searchFrom);
        if (hit != std::string_view::npos) return ft.sourceRange(hit, hit + needle.size());
        // A later match may begin in the tail of what was searched.
        if (f.size() >= needle.size()) searchFrom = f.size() - needle.size() + 1;
    }
    return std::nullopt;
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
    FoldedText ft(in, 0);
    ft.extendAll();
    std::string_view f = ft.folded();
    for (const auto& term : terms_) {
        std::size_t from = 0;
        while (true) {
            auto hit = f.find(term, from);
            if (hit == std::string_view::npos) break;
            Range r = ft.sourceRange(hit, hit + term.size());
            result.push_back(r);
            if (result.size() == kMaxRanges) return result;
            // Go on from the end of this occurrence in the source text.
            from = ft.foldedIndexAt(r.end, hit + term.size());
        }
    }
    return result;
}

}  // namespace brinquell
