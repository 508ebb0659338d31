#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Keeps text from closing (or opening) a block that we put it in. A tag is judged as a reader
// sees it: every character by its confusable skeleton (letters of other scripts, look-alike
// brackets and slashes), case, marks and width folded, characters shown as nothing skipped, and
// any separator between two words of a name (a blank, hyphen or dot) read as the underscore.
namespace brinquell::TagGuard {

enum class Tags {
    openingAndClosing,   // "<name" and "</name"
    closingOnly,         // "</name" only
};

// The text unchanged except that the "<" (or its look-alike) that begins such a tag of one of
// `names` becomes "&lt;". A name is lower-case ASCII words joined by "_". Linear in the text.
std::string neutralise(std::string_view s, std::initializer_list<std::string_view> names, Tags tags);

}  // namespace brinquell::TagGuard
