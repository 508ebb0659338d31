#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

// Keeps text from closing (or opening) a block that we put it in. A tag is judged as a reader
// sees it, as a whole: from a character that reads as "<" to the next that reads as ">" (or the
// next "<", or the end), characters shown as nothing are dropped, compatibility forms (circled,
// squared, full-width, mathematical letters) and case are folded, every character is read by
// its confusable skeleton (letters of other scripts, look-alike brackets and slashes), and every
// run of characters that reads as neither letter nor digit is one separator. The words of the
// name must follow in order; between two of them a separator may stand or not ("brinquell data",
// "brinquell·data" and "brinquelldata" all read as "brinquell_data"). After the name comes the
// end of the tag, or a separator with a blank in it (attributes).
namespace brinquell::TagGuard {

enum class Tags {
    openingAndClosing,   // "<name" and "</name"
    closingOnly,         // "</name" only
};

// The text unchanged except that the "<" (or its look-alike) that begins such a tag of one of
// `names` becomes "&lt;". A name is lower-case ASCII words joined by "_". Linear in the text:
// every character is read at most twice; `charactersRead`, when given, counts the reads.
std::string neutralise(std::string_view s, std::initializer_list<std::string_view> names, Tags tags,
                       std::size_t* charactersRead = nullptr);

}  // namespace brinquell::TagGuard
