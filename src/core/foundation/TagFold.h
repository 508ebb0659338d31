#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// How the tag guard (TagGuard.h) reads one character inside a tag, as a reader sees it. The
// readings are worked out from Unicode's own data when the program is built
// (tools/generate_tag_fold.cpp, from ICU): decompositions and case folding, character names
// (small capitals, negative circled and squared letters, regional indicators, angle brackets and
// quotation marks, arrowheads, relations drawn as "<" or ">", solidi) and confusable skeletons,
// with the few look-alikes that none of these knows. What is shown as nothing reads as nothing:
// every default-ignorable code point, assigned or not, every format character and every mark.
namespace brinquell::TagFold {

enum class Kind : std::uint8_t {
    nothing,    // shown as nothing: a default-ignorable character or a mark
    opening,    // reads as "<"
    closing,    // reads as ">"
    slash,      // reads as "/"
    blank,      // white space, a line break, or a character shown as one
    separator,  // reads as neither letter nor digit
    letters,    // a letter or digit: `forms`
};

struct Reading {
    Kind kind = Kind::separator;
    // For letters: the lower-case ASCII letters and digits the character may be read as ("I"
    // as "i", "l" or "1"); empty for a letter of no such look.
    std::vector<std::string> forms;
    // Whether the character may also be read as nothing: a tag character (U+E0020 to U+E007E) is
    // shown as nothing, while a reader of the raw text may take it for the ASCII character it
    // mirrors, which `kind` and `forms` give.
    bool vanishes = false;
};

// The reading of a code point; a value outside Unicode reads as a separator.
const Reading& of(char32_t c);

// The generated table: runs of code points that read alike, sorted by their first code point;
// the first run starts at 0. Each run names an entry: a kind and its forms, joined by blanks.
struct Run {
    char32_t first;
    std::uint16_t entry;
};
struct Entry {
    Kind kind;
    const char* forms;
    bool vanishes;
};
extern const Run kRuns[];
extern const std::size_t kRunCount;
extern const Entry kEntries[];
extern const std::size_t kEntryCount;

}  // namespace brinquell::TagFold
