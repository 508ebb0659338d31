#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

namespace brinquell {

// One conversation found by the library search: an excerpt of its text around the first match
// of the first term, and how often that term occurs (1 to 999).
struct SearchHit {
    std::string id;
    std::string snippet;
    std::size_t matchCount = 0;

    bool operator==(const SearchHit&) const = default;
};

// The result of one search, by conversation id.
using SearchHits = std::unordered_map<std::string, SearchHit>;

}  // namespace brinquell
