#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scan/RareLetter.h"

namespace brinquell {

// Room for the folded view of one piece, kept by a worker from file to file.
struct ViewBuffer {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
};

// The byte test that rules out a transcript before anything is parsed: it looks for needles in
// the folded view of the file's bytes (see FoldedView), so it agrees with the folded comparison
// that follows: "uber" passes a file holding "über" or "ÜBER", "cafe" one holding "café". It may
// let through a file that then gives no hit, but it never drops one that would give a hit.
//
// The text is handed in piece by piece. Where a needle's rarest letter is rare in a piece, only
// the runs around the places that may give it are folded and searched (a piece then ends at its
// last separator, and the rest comes again with the next one); otherwise the piece is folded
// whole and searched together with the end of the previous one (as long as the longest needle).
// Either way a needle split between two pieces is found as well.
class NeedleScan {
public:
    // Byte strings of at least 3 lower-case ASCII letters and digits, without repeats.
    using Needles = std::vector<std::string>;

    // The needles of a search text: every run of 3 or more ASCII letters and digits in its folded
    // terms (so "Über Straße 42" gives "uber" and "strasse"), in order of first appearance,
    // except runs that the session reader can write into a message itself ("Bild" for a
    // picture): those words need not be in the file's bytes.
    static Needles needlesOf(std::string_view raw);

    // True when every needle occurs in the folded view of `bytes`; true without needles.
    static bool containsAll(std::string_view bytes, const Needles& needles);

    NeedleScan(const Needles& needles, ViewBuffer& buffer);

    // Feeds the next bytes; returns how many were used (see FoldedView::write). The rest must be
    // fed again at the front of the next piece.
    std::size_t feed(std::string_view bytes, bool final);

    bool allFound() const { return missing_ == 0; }

private:
    std::size_t feedPiece(std::string_view bytes, bool final);
    // Folds only the runs of `bytes` around the places that may give a needle's rarest letter;
    // kFoldWhole when the whole piece is better folded.
    std::size_t feedAroundRareLetters(std::string_view bytes, bool final);
    static constexpr std::size_t kFoldWhole = ~std::size_t{0};
    void search(const char* view, std::size_t size, std::size_t only);

    const Needles& needles_;
    std::vector<RareLetter> rare_;
    int wholePieces_ = 0;  // pieces still to fold whole, as the letters were not rare of late
    std::size_t missing_ = 0;
    std::vector<bool> found_;
    std::size_t keep_ = 0;  // bytes of the view carried into the next piece
    std::size_t kept_ = 0;  // of them, in front of the buffer now
    ViewBuffer& view_;
};

}  // namespace brinquell
