#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

// Keeps outside text (transcripts, prompts, chats) from opening or closing a block that we put it
// in for Claude. Every place that wraps such text in a tag does it through `block`, by one rule:
// the text's own tags of that name, opening and closing alike, are neutralised.
//
// A tag is judged as a reader sees it, as a whole (TagFold.h says how each character reads): from
// a character that reads as "<", over blanks, slashes and characters shown as nothing, to the
// name; its words in order, with or without a separator between them, blanks tolerated inside
// a word; then the end of the tag (a character that reads as ">" or "<", or the end of the
// text), or a separator with a blank in it (attributes). Such a tag's "<" becomes "&lt;".
//
// A character that may vanish (a tag character: shown as nothing, and to a reader of the raw
// text the ASCII character it mirrors) is read both ways, and a tag that fits either reading is
// neutralised. Where readings that began at different characters that read as "<" meet, the
// first and the last of these become "&lt;": the last one's "&lt;" then stands between every
// other and the name, or in the name.
//
// A name that is ours alone ("brinquell_data") is caught without brackets too, wherever it
// stands as a word of its own: a bracket that no data knows as one cannot bring it through.
// Where no "<" stands before it, its first character becomes a character reference ("&#x62;").
namespace brinquell::TagGuard {

struct Tag {
    std::string_view name;  // lower-case ASCII words joined by "_"
    bool ours = false;      // a word no other text uses: caught without brackets too
};

// The text with the tags of `tags` (at most eight) neutralised, the rest unchanged. Linear in
// the text: every character is read once; `charactersRead`, when given, counts the reads.
std::string neutralise(std::string_view text, std::initializer_list<Tag> tags, std::size_t* charactersRead = nullptr);

// "<name attributes>", a line break, the text neutralised for `tag` and `alsoGuarded`, a line
// break and "</name>". `attributes` is empty or starts with the first attribute's name.
std::string block(Tag tag, std::string_view attributes, std::string_view text,
                  std::initializer_list<Tag> alsoGuarded = {});

}  // namespace brinquell::TagGuard
