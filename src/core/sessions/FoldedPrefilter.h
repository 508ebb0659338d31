#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The byte test that rules out a transcript before anything is parsed. It looks for the needles
// in a folded view of the file's bytes, so it agrees with the folded comparison that follows:
// "uber" passes a file holding "über" or "ÜBER", "cafe" one holding "café". It may let through a
// file that then gives no hit, but it never drops one that would give a hit.
namespace brinquell::Commands {

// Byte strings of at least 3 lower-case ASCII letters and digits, without repeats.
using Needles = std::vector<std::string>;

// The needles of a search text: every run of 3 or more ASCII letters and digits in its folded
// terms (so "Über Straße 42" gives "uber" and "strasse"), in order of first appearance, except
// runs that the session reader can write into a message itself ("Bild" for a picture): those
// words need not be in the file's bytes.
Needles prefilterNeedles(std::string_view raw);

// True when every needle occurs in the folded view of `bytes`; true without needles.
bool containsAll(std::string_view bytes, const Needles& needles);

}  // namespace brinquell::Commands

namespace brinquell::foldedview {

// The folded view of raw bytes (UTF-8, usually JSON): ASCII letters lower-cased, every other
// ASCII byte as it is; a multi-byte character (or a JSON "\uXXXX" escape of one) replaced by
// what the one folding function makes of it alone, reduced to ASCII letters and digits: its
// letters ("Ü" → "u", "ﬁ" → "fi", "Ａ" → "a"), nothing for a combining mark, or one blank
// for anything else (an emoji, a Greek letter); an invalid byte becomes a blank. Every run of
// ASCII letters and digits in the folded text is therefore also in the view.
//
// Writes the view of `in` to `out`, which must have room for maxSize(in.size()) bytes. Unless
// `final`, it stops before a character or escape that `in` cuts off, which the caller hands in
// again with the next bytes.
struct Written {
    std::size_t used = 0;     // bytes of `in`
    std::size_t written = 0;  // bytes of `out`
};
Written write(std::string_view in, bool final, char* out);

// Room for the view of `n` bytes: one byte gives at most 3 (a 2-byte character becomes "1 4").
constexpr std::size_t maxSize(std::size_t n) { return 3 * n + 16; }

// The view of a whole text.
std::string of(std::string_view in);

// The first place where `needle` stands in the `size` bytes at `text`; null when nowhere.
const char* find(const char* text, std::size_t size, std::string_view needle);

}  // namespace brinquell::foldedview

namespace brinquell {

// Room for the folded view of one piece, kept by a worker from file to file.
struct ViewBuffer {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
};

// Looks for a set of needles in text handed in piece by piece. Where a needle's rarest letter is
// rare in a piece, only the runs around the places that may give it are folded and searched (a
// piece then ends at its last separator, and the rest comes again with the next one); otherwise
// the piece is folded whole and searched together with the end of the previous one (as long as
// the longest needle). Either way a needle split between two pieces is found as well.
class NeedleScan {
public:
    NeedleScan(const Commands::Needles& needles, ViewBuffer& buffer);

    // Feeds the next bytes; returns how many were used (see foldedview::write). The rest must be
    // fed again at the front of the next piece.
    std::size_t feed(std::string_view bytes, bool final);

    bool allFound() const { return missing_ == 0; }

    // The bytes that can give a needle's rarest letter in the view: that letter in either case,
    // and the first bytes of the characters whose fold may hold it ("\u" escapes are looked
    // for on their own). Also as tables for a vector lookup by the two halves of a byte, which
    // looks at the bytes after two busy first bytes as well.
    struct RareLetter {
        char letter = 0;
        bool candidate[256] = {};
        alignas(16) std::uint8_t low[16] = {};
        alignas(16) std::uint8_t high[16] = {};
        alignas(16) std::uint8_t afterE2Low[16] = {};
        alignas(16) std::uint8_t afterE2High[16] = {};
        alignas(16) std::uint8_t afterF09FLow[16] = {};
        alignas(16) std::uint8_t afterF09FHigh[16] = {};
    };

private:
    std::size_t feedPiece(std::string_view bytes, bool final);
    // Folds only the runs of `bytes` around the places that may give a needle's rarest letter;
    // kFoldWhole when the whole piece is better folded.
    std::size_t feedAroundRareLetters(std::string_view bytes, bool final);
    static constexpr std::size_t kFoldWhole = ~std::size_t{0};

    const Commands::Needles& needles_;
    std::vector<RareLetter> rare_;
    int wholePieces_ = 0;  // pieces still to fold whole, as the letters were not rare of late
    std::size_t missing_ = 0;
    std::vector<bool> found_;
    std::size_t keep_ = 0;  // bytes of the view carried into the next piece
    std::size_t kept_ = 0;  // of them, in front of the buffer now
    ViewBuffer& view_;
};

// A worker's reading buffer, reused for every file it scans.
struct ScanBuffer {
    static constexpr std::size_t kBlockSize = 1u << 20;
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
    ViewBuffer view;
    // After a scan that found every needle: the whole file when one block held all of it (its
    // reader may take it from here), else empty.
    std::string_view wholeFile;
};

enum class FileScan {
    allFound,   // every needle occurs
    notAll,     // the file (as far as it could be read) lacks a needle
    unreadable, // it could not be opened or is no regular file
};

// Reads a live session file in blocks into the worker's buffer and stops as soon as every
// needle was seen. Never maps the file and never holds more than one block of it: a file that
// its writer truncates meanwhile just ends early, and a huge session costs no more memory than a
// small one. Reads at most the size the file had when it was opened. `afterBlock`, when given,
// runs after each block (tests use it to change the file between two reads).
FileScan scanFile(const std::filesystem::path& file, const Commands::Needles& needles, ScanBuffer& buffer,
                  const std::function<void()>& afterBlock = {});

}  // namespace brinquell
