#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Text helpers over UTF-8. Every length limit counts user-perceived characters (grapheme
// clusters), and every search compares folded text.
namespace brinquell::text {

bool isValidUtf8(std::string_view s);

// Invalid sequences become U+FFFD, so the result is always valid UTF-8.
std::string sanitizeUtf8(std::string_view s);

std::size_t graphemeCount(std::string_view s);

// Byte length of the first `count` grapheme clusters (the whole length when shorter).
std::size_t graphemePrefixBytes(std::string_view s, std::size_t count);

// The first `count` grapheme clusters, whole when the text is shorter; no ellipsis.
std::string graphemePrefix(std::string_view s, std::size_t count);

// The last `count` grapheme clusters.
std::string graphemeSuffix(std::string_view s, std::size_t count);

// Byte offsets at which each grapheme cluster starts, plus the total length at the end.
std::vector<std::size_t> graphemeBoundaries(std::string_view s);

// The one folding function: compatibility decomposition, composition, case folding and mark
// stripping, without a locale ("ÜBER" → "uber", full-width "Ａ" → "a").
std::string fold(std::string_view s);

// Folds and also reports, for every byte of the result, the byte offset in `s` of the source
// character it came from; `sourceOffsets` gets one extra entry at the end holding `s.size()`.
std::string foldWithOffsets(std::string_view s, std::vector<std::size_t>& sourceOffsets);

// Trimming with the two character sets: spaces and tabs (Unicode Zs and tab), or those plus
// line breaks (LF, CR, VT, FF, NEL, LS, PS).
std::string_view trimWhitespace(std::string_view s);
std::string_view trimWhitespaceAndNewlines(std::string_view s);
bool isWhitespaceChar(char32_t c);
bool isNewlineChar(char32_t c);

// The text on one line: every line break (LF, CR, CR LF, VT, FF, NEL, LS, PS) becomes one blank.
// For fields that a reader takes line by line, so that no field can begin a line of its own.
std::string oneLine(std::string_view s);

// Text for a terminal or a reader of plain text, where a control character would steer the
// display (ESC sequences set titles and colours, CR overwrites a line, a bidi override reorders
// it). A field shown on one line: line breaks become blanks as in `oneLine`; other C0 controls
// and DEL become their visible symbols (U+2400…); C1 controls, bidi controls (marks,
// embeddings, overrides, isolates) and invalid UTF-8 become U+FFFD. Tabs stay.
std::string shownLine(std::string_view s);
// Text of many lines: the same, except that every line break (CR LF, CR, VT, FF, NEL, LS, PS)
// becomes one LF.
std::string shownText(std::string_view s);

// Zero-width spaces, joiners, soft hyphens and the like: characters shown as nothing.
bool isDefaultIgnorable(char32_t c);

// A character can be made of any number of code points; texts cut to a number of characters are
// also cut to this many bytes per character, between code points.
inline constexpr std::size_t kMaxCharacterBytes = 32;

// The start of the code point that holds byte `at` (`s.size()` for `at` at or past the end).
std::size_t codePointStart(std::string_view s, std::size_t at);

// Small helpers.
bool startsWith(std::string_view s, std::string_view prefix);
bool endsWith(std::string_view s, std::string_view suffix);
bool contains(std::string_view s, std::string_view needle);
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);
std::vector<std::string_view> split(std::string_view s, char separator);
std::string join(const std::vector<std::string>& parts, std::string_view separator);
std::string toLowerAscii(std::string_view s);

// Decodes one code point at `pos`, moving `pos` on; U+FFFD for an invalid byte.
char32_t decodeUtf8(std::string_view s, std::size_t& pos);
void appendUtf8(std::string& out, char32_t c);

}  // namespace brinquell::text

namespace brinquell::text {

// Canonical composition (NFC), so that texts that differ only in how an umlaut is spelled
// (precomposed, or base letter and combining mark) compare equal. Invalid UTF-8 comes back as
// it was.
std::string composed(std::string_view s);

}  // namespace brinquell::text
