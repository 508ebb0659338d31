#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace brinquell {

// The rarest letter of a needle, and where raw bytes may give it in the folded view (see
// FoldedView). Most of a session file holds no needle, and a needle's rarest letter is rare in
// the raw bytes as well; so a scan lists the places that may give that letter and folds only
// the runs around them.
//
// A place may give the letter when it holds the letter in either case, a "\u" escape, or the
// first byte of a character whose fold may hold it. Runs end at separators: ASCII bytes other
// than letters, digits and the backslash. Such a byte is never part of a character or of an
// escape, so the reading of the view starts afresh after it; and it stands for itself in the
// view (after a backslash as well), so no needle reaches over it. The view of the bytes between
// two separators is therefore exactly that part of the whole view.
struct RareLetter {
    char letter = 0;
    // The bytes that may give it: the letter in either case, and the first bytes of the
    // characters whose fold may hold it ("\u" escapes are looked for on their own).
    bool candidate[256] = {};
    // The same as tables for a vector lookup by the two halves of a byte, which looks at the bytes
    // after two busy first bytes as well (see ScanKernels).
    alignas(16) std::uint8_t low[16] = {};
    alignas(16) std::uint8_t high[16] = {};
    alignas(16) std::uint8_t afterE2Low[16] = {};
    alignas(16) std::uint8_t afterE2High[16] = {};
    alignas(16) std::uint8_t afterF09FLow[16] = {};
    alignas(16) std::uint8_t afterF09FHigh[16] = {};

    // The rarest letter or digit of `needle` in session files (prose, code, hex ids and times).
    static RareLetter of(std::string_view needle);

    // Writes the places in p[i, end) that may give the letter to `out` (with the kernel in use),
    // until `count` reaches `limit`; returns where it stopped, `end` when it got through.
    std::size_t list(const unsigned char* p, std::size_t i, std::size_t end, std::size_t limit, std::uint32_t* out,
                     std::size_t& count) const;

    // Whether what starts at p[c] gives the letter in the view, read as the view reads it from
    // there; `end` ends a run (a backslash that an earlier one escapes is taken as an escape: at
    // worst one run too many is folded).
    bool givenAt(const unsigned char* p, std::size_t c, std::size_t end) const;

    enum class Around { found, absent, unsure };

    // For the letter itself at p[c]: whether `needle` stands around it, told from the raw bytes
    // where they are plain ASCII; unsure where they are not.
    Around around(const unsigned char* p, std::size_t c, std::size_t end, std::string_view needle) const;
};

}  // namespace brinquell
