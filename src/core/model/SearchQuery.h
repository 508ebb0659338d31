#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace brinquell {

// The one grammar for search texts: single words and quoted phrases, each folded (case,
// diacritics and width do not matter). How the terms of one query are combined is the caller's
// business. An immutable value; safe to share between threads.
class SearchQuery {
public:
    // A match inside the searched text, as BYTE OFFSETS into its UTF-8: [start, end). Both
    // offsets lie on grapheme-cluster boundaries of the searched text, so a caller that needs
    // character positions converts once (text::graphemeBoundaries).
    struct Range {
        std::size_t start = 0;
        std::size_t end = 0;
        bool operator==(const Range&) const = default;
    };

    static constexpr std::size_t kMaxRanges = 501;
    static constexpr std::size_t kSnippetRadius = 70;  // what every caller passes

    SearchQuery() = default;
    explicit SearchQuery(std::string_view searchText);

    // The folded terms in the order they appear; never empty strings; repeats stay.
    const std::vector<std::string>& terms() const { return terms_; }
    bool hasTerms() const { return !terms_.empty(); }

    // A one-line excerpt around the first occurrence of the first term, `radius` characters on
    // each side, "…" where the text goes on; empty without terms or without an occurrence.
    std::string snippet(std::string_view in, std::size_t radius) const;

    // The same, for a caller that already knows that the first term does not start before byte
    // `searchFrom`, which must be 0 or directly follow a line feed (the library search uses the
    // line of the first match in its folded index). Context before `searchFrom` is still shown.
    std::string snippet(std::string_view in, std::size_t radius, std::size_t searchFrom) const;

    // Every occurrence of every term, term after term, non-overlapping within a term, at most
    // kMaxRanges in all; not sorted by position. Byte offsets, see Range.
    std::vector<Range> ranges(std::string_view in) const;

    // How many of the terms occur in `in` (a repeated term counts each time). Like ranges(), it
    // folds the text a stretch at a time and keeps only what it looks at: a text of any length
    // costs a few tens of kilobytes, and it stops once every term is found.
    std::size_t termsFound(std::string_view in) const;

private:
    std::vector<std::string> terms_;
};

}  // namespace brinquell
