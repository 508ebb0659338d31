/*
 * Reads the inline syntax of one Markdown text into plain text plus attribute runs, and draws such
 * a text either as an HTML string or through a text cursor. parse() repairs the UTF-8 and hands it
 * to a Parser, which scans left to right into pieces, pairs the emphasis delimiters once the scan
 * is done, and returns pieces that parse() joins into runs. Runs are byte ranges of the plain
 * text, in text order. applyHighlight() lays search marks over finished runs, so it has to come
 * before toRichText() or insertStyled(). Both of those walk the runs one by one, so text that no
 * run covers is not drawn.
 */
#include "markdown/StyledText.h"

#include <QChar>
#include <QGuiApplication>
#include <QPalette>
#include <QTextCharFormat>
#include <QTextCursor>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>

#include "foundation/Text.h"
#include "model/SearchQuery.h"

namespace brinquell {

// An empty text gets no run at all; any other text gets a single run without attributes over its
// full length, so "abc" has the run 0 to 3.
StyledText StyledText::fromPlain(std::string text) {
    StyledText t;
    t.plain = std::move(text);
    if (!t.plain.empty()) t.runs.push_back(Run{0, t.plain.size(), 0, {}});
    return t;
}

// Rebuilds the run list, cutting runs at the edges of the range. A run 0 to 10 marked from 3 to 5
// becomes 0 to 3, 3 to 5 and 5 to 10, with the new attribute on the middle one only. Attributes
// and link of the old run carry over to each part. Pieces that end up alike are not joined here;
// normalize() does that.
void StyledText::addAttribute(std::size_t start, std::size_t end, unsigned attribute) {
    // A range that reaches past the text is cut to it; one that is empty, or starts past the end,
    // changes nothing.
    end = std::min(end, plain.size());
    if (start >= end) return;
    std::vector<Run> out;
    // Runs do not overlap, so only the one holding `start` and the one holding `end` can be cut:
    // at most two more than before.
    out.reserve(runs.size() + 2);
    for (const auto& r : runs) {
        if (r.end <= start || r.start >= end) {
            out.push_back(r);
            continue;
        }
        if (r.start < start) out.push_back(Run{r.start, start, r.attributes, r.link});
        out.push_back(Run{std::max(r.start, start), std::min(r.end, end), r.attributes | attribute, r.link});
        if (r.end > end) out.push_back(Run{end, r.end, r.attributes, r.link});
    }
    runs = std::move(out);
}

// Drops empty runs and joins neighbours that touch and agree in attributes and link. In "a*b" the
// unmatched star is a piece of its own, so the runs 0 to 1, 1 to 2 and 2 to 3 come in and 0 to 3
// goes out. A gap between two runs keeps them apart.
void StyledText::normalize() {
    std::vector<Run> out;
    out.reserve(runs.size());
    for (auto& r : runs) {
        if (r.start >= r.end) continue;
        if (!out.empty() && out.back().attributes == r.attributes && out.back().link == r.link &&
            out.back().end == r.start) {
            out.back().end = r.end;
        } else {
            out.push_back(std::move(r));
        }
    }
    runs = std::move(out);
}

namespace InlineMarkdown {
namespace {

// The four ranges of ASCII punctuation. They decide what a backslash can escape, and feed the
// flanking test of delimiter runs.
bool isAsciiPunctuation(char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
           (c >= '{' && c <= '~');
}

// The code point that ends just before byte `pos` (0 for the start of the text).
char32_t codePointBefore(std::string_view s, std::size_t pos) {
    if (pos == 0) return 0;
    std::size_t start = pos - 1;
    while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80 && pos - start < 4) --start;
    // `start` now stands on the character's first byte: the loop has stepped back over
    // continuation bytes, at most four bytes from `pos`, so that malformed input cannot send it
    // far.
    std::size_t p = start;
    return text::decodeUtf8(s, p);
}

char32_t codePointAt(std::string_view s, std::size_t pos) {
    // Past the end the answer is 0, which isSpaceLike() takes as whitespace; a delimiter at the
    // very end can therefore close but not open.
    if (pos >= s.size()) return 0;
    return text::decodeUtf8(s, pos);
}

// The start and end of the text count as whitespace.
bool isSpaceLike(char32_t c) { return c == 0 || QChar::isSpace(c); }

bool isPunctuationLike(char32_t c) {
    // Code point 0, the edge of the text, is not punctuation. Beyond ASCII, symbols count as well,
    // so a euro sign behaves like a comma next to a delimiter.
    if (c < 0x80) return c != 0 && isAsciiPunctuation(static_cast<char>(c));
    return QChar::isPunct(c) || QChar::isSymbol(c);
}

// The unit between scan and runs. Literal text, a code span and link text are finished when
// pushed; a delimiter run gets its final text only at the end of processEmphasis(), from what is
// left of `count`.
struct Piece {
    std::string text;
    unsigned attributes = 0;
    std::string link;
    // A run of '*', '_' or '~' that may still open or close emphasis; `count` is what is left.
    bool isDelimiter = false;
    char delimiter = 0;
    int count = 0;
    // The length as written. `count` shrinks with each match, while the multiple-of-three rule
    // needs the first length: "***" has a count of 1 after a strong match but still an original
    // count of 3.
    int originalCount = 0;
    bool canOpen = false;
    bool canClose = false;
};

// Longest stretch an autolink may take; keeps a run of '<' from making the scan quadratic over a
// long answer. (A link's text has no such bound: its brackets are matched in one pass.)
constexpr std::size_t kLinkScanLimit = 4096;

// The named character references that turn up in answers; anything else stays as written.
constexpr std::pair<std::string_view, char32_t> kEntities[] = {
    {"AElig", 0xC6}, {"Auml", 0xC4},  {"Ouml", 0xD6},   {"Uuml", 0xDC},   {"aelig", 0xE6},  {"amp", '&'},
    {"apos", '\''}, {"auml", 0xE4},  {"bdquo", 0x201E}, {"bull", 0x2022}, {"copy", 0xA9},   {"darr", 0x2193},
    {"deg", 0xB0},   {"divide", 0xF7}, {"eacute", 0xE9}, {"egrave", 0xE8}, {"euro", 0x20AC}, {"ge", 0x2265},
    {"gt", '>'},     {"harr", 0x2194}, {"hellip", 0x2026}, {"infin", 0x221E}, {"laquo", 0xAB}, {"larr", 0x2190},
    {"ldquo", 0x201C}, {"le", 0x2264}, {"lsquo", 0x2018}, {"lt", '<'},    {"mdash", 0x2014}, {"middot", 0xB7},
    {"nbsp", 0xA0},  {"ndash", 0x2013}, {"ne", 0x2260},  {"ouml", 0xF6},   {"para", 0xB6},   {"plusmn", 0xB1},
    {"quot", '"'},   {"raquo", 0xBB},  {"rarr", 0x2192}, {"rdquo", 0x201D}, {"reg", 0xAE},   {"rsquo", 0x2019},
    {"sbquo", 0x201A}, {"sect", 0xA7}, {"shy", 0xAD},    {"szlig", 0xDF},  {"times", 0xD7},  {"trade", 0x2122},
    {"uarr", 0x2191}, {"uuml", 0xFC},
};

bool isAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// A character reference at `i` ("&lt;", "&#65;", "&#x41;"): its character and the position after
// the ';', or npos when there is none. A number out of range or naming no character gives U+FFFD.
std::size_t characterReference(std::string_view s, std::size_t i, char32_t& decoded) {
    // `decoded` is written only when a reference is found; on npos the caller keeps the '&' as
    // text.
    std::size_t k = i + 1;
    if (k < s.size() && s[k] == '#') {
        ++k;
        const bool hex = k < s.size() && (s[k] == 'x' || s[k] == 'X');
        if (hex) ++k;
        const std::size_t digitsStart = k;
        std::uint32_t value = 0;
        // At most six hex or seven decimal digits are read, so `value` cannot overflow 32 bits.
        // With one digit more, `k` stops on a digit instead of ';' and the whole reference is
        // refused. "&#x41;" gives 4, then 4 * 16 + 1 = 65, the letter A.
        while (k < s.size() && k - digitsStart < (hex ? 6u : 7u)) {
            const char c = s[k];
            int digit = -1;
            if (c >= '0' && c <= '9') digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            if (digit < 0) break;
            value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
            ++k;
        }
        if (k == digitsStart || k >= s.size() || s[k] != ';') return std::string_view::npos;
        // Zero, surrogates and numbers above 0x10FFFF are no characters. The reference is still
        // consumed, and U+FFFD takes its place.
        const bool valid = value != 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
        decoded = valid ? static_cast<char32_t>(value) : 0xFFFD;
        return k + 1;
    }
    const std::size_t nameStart = k;
    while (k < s.size() && k - nameStart < 32 && isAsciiAlnum(s[k])) ++k;
    // The ';' is required: "&amp" without it stays as written.
    if (k == nameStart || k >= s.size() || s[k] != ';') return std::string_view::npos;
    const std::string_view name = s.substr(nameStart, k - nameStart);
    // Names are compared with their case, since "Auml" and "auml" stand for different letters.
    for (const auto& [entity, c] : kEntities) {
        if (entity != name) continue;
        decoded = c;
        return k + 1;
    }
    return std::string_view::npos;
}

// Reads one text. `s_` is only a view, so the text has to outlive the parser, and run() moves the
// pieces out, so each parser serves one run. The text of links and images is read by a nested
// Parser over a part of the same view.
class Parser {
public:
    // Links are read at the top level only; images also inside a link's text (a badge).
    Parser(std::string_view s, bool allowLinks, bool allowImages = true)
        : s_(s), allowLinks_(allowLinks), allowImages_(allowImages) {
        // The backtick runs come first: indexBrackets() looks them up to step over code spans.
        indexBacktickRuns();
        indexBrackets();
    }

    // Each handler returns the position to go on from, which lies past `i`, so the loop ends. A
    // handler that finds no construct puts its opening character (a backtick run as a whole) into
    // the buffer as text, and the rest is read as usual. Every character tested for is ASCII, so
    // the bytes of a longer UTF-8 character just pass through to the buffer.
    std::vector<Piece> run() {
        std::size_t i = 0;
        while (i < s_.size()) {
            char c = s_[i];
            // Tested before everything else, so that an escaped character goes into the buffer as
            // text and starts nothing: "\*" can never become a delimiter. Before anything but
            // ASCII punctuation the backslash itself is text.
            if (c == '\\' && i + 1 < s_.size() && isAsciiPunctuation(s_[i + 1])) {
                buffer_.push_back(s_[i + 1]);
                i += 2;
            } else if (c == '`') {
                i = codeSpan(i);
            } else if (c == '&') {
                i = reference(i);
            } else if (c == '!' && allowImages_ && i + 1 < s_.size() && s_[i + 1] == '[') {
                i = image(i);
            } else if (c == '<') {
                i = autolink(i);
            } else if (c == '[' && allowLinks_) {
                i = link(i);
            } else if (c == '*' || c == '_' || c == '~') {
                i = delimiterRun(i);
            } else {
                buffer_.push_back(c);
                ++i;
            }
        }
        // The text after the last construct is still in the buffer. It has to become a piece
        // before the emphasis step, which works with indices into `pieces_`.
        flush();
        processEmphasis();
        return std::move(pieces_);
    }

private:
    // Ends the literal text gathered so far as a piece. It is called before any other kind of
    // piece is pushed; otherwise that piece would land ahead of text that precedes it.
    void flush() {
        if (buffer_.empty()) return;
        Piece p;
        p.text = std::move(buffer_);
        pieces_.push_back(std::move(p));
        // A moved-from string is valid but its content is unspecified, so it is emptied
        // explicitly.
        buffer_.clear();
    }

    // Stores where each run of backticks starts, by its length. The scan goes left to right, so
    // every list is ascending, which the binary searches for a closer depend on. "a `b` ``c``"
    // gives 2 and 4 under length 1, and 6 and 9 under length 2.
    void indexBacktickRuns() {
        std::size_t i = 0;
        while (i < s_.size()) {
            if (s_[i] != '`') {
                ++i;
                continue;
            }
            std::size_t start = i;
            while (i < s_.size() && s_[i] == '`') ++i;
            runsByLength_[i - start].push_back(start);
        }
    }

    // Every '[' with the ']' that closes it, in one pass: nested brackets balance, an escaped one
    // counts for nothing, and code spans are stepped over. A link's text may be as long as it
    // likes without the reading ever going over the text twice.
    void indexBrackets() {
        // The '[' not yet closed, innermost last. One still here at the end gets no entry in
        // `closing_`, and a ']' met with the stack empty is ignored.
        std::vector<std::size_t> open;
        for (std::size_t k = 0; k < s_.size(); ++k) {
            const char c = s_[k];
            if (c == '\\' && k + 1 < s_.size()) {
                ++k;
            } else if (c == '`') {
                std::size_t n = 0;
                while (k + n < s_.size() && s_[k + n] == '`') ++n;
                // The length can be missing from the index: in "\``" the escape takes the first
                // backtick, and the count starts in the middle of a run stored under length 2.
                const auto& candidates = runsByLength_.count(n) ? runsByLength_.at(n) : empty_;
                auto closer = std::upper_bound(candidates.begin(), candidates.end(), k);
                // Lands on the last backtick of the closing run, or of the opening one when there
                // is no closer; the loop's own step then moves past it.
                k = closer != candidates.end() ? *closer + n - 1 : k + n - 1;
            } else if (c == '[') {
                open.push_back(k);
            } else if (c == ']' && !open.empty()) {
                // The stored position is one past the ']'. For "[a [b] c]" the entries are 3 to 6
                // and then 0 to 9.
                closing_[open.back()] = k + 1;
                open.pop_back();
            }
        }
    }

    // A run of n backticks is closed by the next run of exactly n; runs of other lengths in
    // between are content. The content becomes one piece as it stands, so no escape, reference or
    // emphasis is read in it.
    std::size_t codeSpan(std::size_t i) {
        std::size_t n = 0;
        while (i + n < s_.size() && s_[i + n] == '`') ++n;
        const auto& candidates = runsByLength_[n];
        auto closer = std::upper_bound(candidates.begin(), candidates.end(), i);
        // Without a closer the whole run is text. Returning just one character further would let
        // the rest of the run be taken for a shorter opener.
        if (closer == candidates.end()) {
            buffer_.append(n, '`');
            return i + n;
        }
        std::string_view content = s_.substr(i + n, *closer - (i + n));
        // One space is taken from each side, and only when both are there, so that code can begin
        // or end with a backtick: "`` `a` ``" shows as `a` with its backticks. Content made of
        // spaces alone is kept whole.
        if (content.size() >= 2 && content.front() == ' ' && content.back() == ' ' &&
            content.find_first_not_of(' ') != std::string_view::npos) {
            content = content.substr(1, content.size() - 2);
        }
        flush();
        Piece p;
        p.text = std::string(content);
        p.attributes = StyledText::code;
        pieces_.push_back(std::move(p));
        return *closer + n;
    }

    // The first '@' divides name from host. A second one fails the host test, which allows
    // letters, digits, '-' and '.' only. Both sides must be non-empty.
    static bool isEmailAutolink(std::string_view v) {
        auto at = v.find('@');
        if (at == 0 || at == std::string_view::npos || at + 1 >= v.size()) return false;
        for (std::size_t k = 0; k < at; ++k) {
            char c = v[k];
            bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      std::string_view(".!#$%&'*+/=?^_`{|}~-").find(c) != std::string_view::npos;
            if (!ok) return false;
        }
        for (std::size_t k = at + 1; k < v.size(); ++k) {
            char c = v[k];
            bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.';
            if (!ok) return false;
        }
        return v.front() != '.' && v.back() != '.';
    }

    // Tests the form alone: a letter, then letters, digits, '+', '.' or '-', with the first colon
    // at position 2 to 32. "a:b" fails because its colon is at 1. Which schemes become links is up
    // to isOpenableLink().
    static bool hasScheme(std::string_view v) {
        auto colon = v.find(':');
        if (colon == std::string_view::npos || colon < 2 || colon > 32) return false;
        auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
        if (!alpha(v[0])) return false;
        for (std::size_t k = 1; k < colon; ++k) {
            char c = v[k];
            if (!(alpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '.' || c == '-')) return false;
        }
        return true;
    }

    // <scheme:target> or <name@host>; anything else after '<' is ordinary text.
    std::size_t autolink(std::size_t i) {
        std::size_t end = i + 1;
        while (end < s_.size() && end - i < kLinkScanLimit) {
            // Unsigned, because with a signed char the bytes of non-ASCII characters would be
            // negative and pass for control characters below.
            unsigned char c = static_cast<unsigned char>(s_[end]);
            if (c == '>' || c == '<' || c <= 0x20 || c == 0x7F) break;
            ++end;
        }
        if (end < s_.size() && s_[end] == '>') {
            std::string_view inner = s_.substr(i + 1, end - i - 1);
            std::string target;
            if (hasScheme(inner)) {
                target = std::string(inner);
            } else if (isEmailAutolink(inner)) {
                target = "mailto:" + std::string(inner);
            }
            // A well-formed scheme is not enough: "<tel:1>" is not openable and stays text. Then
            // only the '<' is consumed, and what follows is read as ordinary Markdown.
            if (!target.empty() && isOpenableLink(target)) {
                flush();
                Piece p;
                p.text = std::string(inner);
                p.link = std::move(target);
                pieces_.push_back(std::move(p));
                return end + 1;
            }
        }
        buffer_.push_back('<');
        return i + 1;
    }

    // The position after the ']' that closes the '[' at `i`, or npos.
    std::size_t closingBracket(std::size_t i) const {
        const auto it = closing_.find(i);
        return it == closing_.end() ? std::string_view::npos : it->second;
    }

    // Passes at most one line break, so a blank line between the parts of a link stops it and the
    // link is not recognised.
    std::size_t skipSpaces(std::size_t k) const {
        bool newline = false;
        while (k < s_.size() && (s_[k] == ' ' || s_[k] == '\t' || (s_[k] == '\n' && !newline))) {
            if (s_[k] == '\n') newline = true;
            ++k;
        }
        return k;
    }

    // Removes backslashes under the same rule as run(): only before ASCII punctuation, so "a\b"
    // keeps its backslash.
    static std::string unescape(std::string_view v) {
        std::string out;
        out.reserve(v.size());
        for (std::size_t k = 0; k < v.size(); ++k) {
            if (v[k] == '\\' && k + 1 < v.size() && isAsciiPunctuation(v[k + 1])) ++k;
            out.push_back(v[k]);
        }
        return out;
    }

    // [text](target "title"): the target and the position after ')' or npos.
    std::size_t linkTarget(std::size_t k, std::string& target) const {
        // The '(' must follow the ']' directly. `target` may already be filled when a later step
        // fails, so callers have to look at the returned position first.
        if (k >= s_.size() || s_[k] != '(') return std::string_view::npos;
        k = skipSpaces(k + 1);
        // In angle brackets a target may hold spaces and unpaired parentheses; a line break or
        // another '<' makes it no link.
        if (k < s_.size() && s_[k] == '<') {
            std::size_t end = k + 1;
            while (end < s_.size() && s_[end] != '>' && s_[end] != '\n' && s_[end] != '<') {
                if (s_[end] == '\\' && end + 1 < s_.size()) ++end;
                ++end;
            }
            if (end >= s_.size() || s_[end] != '>') return std::string_view::npos;
            target = unescape(s_.substr(k + 1, end - k - 1));
            k = end + 1;
        } else {
            std::size_t end = k;
            // A bare target may contain balanced parentheses: in "(a(b)c)" the ')' after b brings
            // the depth back to 0, and the last one, met at depth 0, belongs to the link itself.
            // The target is "a(b)c".
            int parens = 0;
            while (end < s_.size()) {
                unsigned char c = static_cast<unsigned char>(s_[end]);
                if (c <= 0x20 || c == 0x7F) break;
                if (c == '\\' && end + 1 < s_.size() && isAsciiPunctuation(s_[end + 1])) {
                    end += 2;
                    continue;
                }
                if (c == '(') ++parens;
                if (c == ')') {
                    if (parens == 0) break;
                    --parens;
                }
                ++end;
            }
            // The target ended, at whitespace or the end of the text, with a parenthesis still
            // open.
            if (parens != 0) return std::string_view::npos;
            target = unescape(s_.substr(k, end - k));
            k = end;
        }
        std::size_t afterTarget = k;
        k = skipSpaces(k);
        // A title needs whitespace between itself and the target, hence the comparison with
        // `afterTarget`. It is stepped over and not kept.
        if (k < s_.size() && k > afterTarget && (s_[k] == '"' || s_[k] == '\'' || s_[k] == '(')) {
            char close = s_[k] == '(' ? ')' : s_[k];
            std::size_t end = k + 1;
            while (end < s_.size() && s_[end] != close) {
                if (s_[end] == '\\' && end + 1 < s_.size()) ++end;
                ++end;
            }
            if (end >= s_.size()) return std::string_view::npos;
            k = skipSpaces(end + 1);
        }
        if (k >= s_.size() || s_[k] != ')') return std::string_view::npos;
        return k + 1;
    }

    // Once the syntax is complete it is consumed, even if the target cannot be opened; the text
    // then appears without a link. "[a]()" shows just "a".
    std::size_t link(std::size_t i) {
        std::size_t afterText = closingBracket(i);
        std::string target;
        std::size_t end = afterText == std::string_view::npos ? afterText : linkTarget(afterText, target);
        if (end == std::string_view::npos) {
            buffer_.push_back('[');
            return i + 1;
        }
        flush();
        // `afterText` lies one past the ']', so for "[ab]" at 0 it is 4 and the label is 4 - 0 - 2
        // = 2 bytes long.
        std::string_view label = s_.substr(i + 1, afterText - i - 2);
        // The nested parser reads no bracketed links, and the one for an image's alt text reads no
        // images either, so parsers nest at most two deep below the top one.
        Parser inner(label, false, allowImages_);
        auto pieces = inner.run();
        bool openable = isOpenableLink(target);
        for (auto& p : pieces) {
            // An autolink inside the label already has its own target and keeps it.
            if (openable && p.link.empty()) p.link = target;
            pieces_.push_back(std::move(p));
        }
        return end;
    }

    std::size_t reference(std::size_t i) {
        char32_t decoded = 0;
        const std::size_t end = characterReference(s_, i, decoded);
        if (end == std::string_view::npos) {
            buffer_.push_back('&');
            return i + 1;
        }
        // The character goes into the buffer as text and is not looked at again: "&#42;a&#42;"
        // shows two stars and gives no emphasis, and "&lt;" cannot start an autolink.
        text::appendUtf8(buffer_, decoded);
        return end;
    }

    // ![alt](target): the alt text alone, as text. Nothing is loaded and nothing links.
    std::size_t image(std::size_t i) {
        const std::size_t afterText = closingBracket(i + 1);
        std::string target;
        const std::size_t end = afterText == std::string_view::npos ? afterText : linkTarget(afterText, target);
        if (end == std::string_view::npos) {
            // Only the '!' becomes text; the '[' after it is read next on its own.
            buffer_.push_back('!');
            return i + 1;
        }
        flush();
        // Two characters stand before the alt text and one after it: for "![ab](u)" at 0
        // `afterText` is 5 and the length is 5 - 0 - 3 = 2.
        Parser inner(s_.substr(i + 2, afterText - i - 3), false, false);
        for (auto& p : inner.run()) {
            // An autolink in the alt text would have set a link. With it cleared, an image inside
            // a link's label takes the outer target in link().
            p.link.clear();
            pieces_.push_back(std::move(p));
        }
        return end;
    }

    std::size_t delimiterRun(std::size_t i) {
        char c = s_[i];
        std::size_t n = 0;
        while (i + n < s_.size() && s_[i + n] == c) ++n;
        // Strikethrough is one or two tildes; a longer run is plain text.
        if (c == '~' && n > 2) {
            buffer_.append(n, c);
            return i + n;
        }
        char32_t before = codePointBefore(s_, i);
        char32_t after = codePointAt(s_, i + n);
        // Left-flanking means the run leans on the text after it, right-flanking on the text
        // before it. "*a" is left-flanking only, the star in "a*b" is both, and in "2 * 3" it is
        // neither and so stays text. The neighbours are taken from `s_` as written, and in a
        // nested parser the ends of the label count as whitespace.
        bool leftFlanking = !isSpaceLike(after) &&
                            (!isPunctuationLike(after) || isSpaceLike(before) || isPunctuationLike(before));
        bool rightFlanking = !isSpaceLike(before) &&
                             (!isPunctuationLike(before) || isSpaceLike(after) || isPunctuationLike(after));
        flush();
        Piece p;
        p.text.assign(n, c);
        p.isDelimiter = true;
        p.delimiter = c;
        p.count = p.originalCount = static_cast<int>(n);
        // An underscore inside a word is both, with no punctuation beside it, so it can neither
        // open nor close: "snake_case" stays whole, while "a*b*c" gets its emphasis.
        if (c == '_') {
            p.canOpen = leftFlanking && (!rightFlanking || isPunctuationLike(before));
            p.canClose = rightFlanking && (!leftFlanking || isPunctuationLike(after));
        } else {
            p.canOpen = leftFlanking;
            p.canClose = rightFlanking;
        }
        pieces_.push_back(std::move(p));
        return i + n;
    }

    static unsigned delimiterKind(char c) { return c == '*' ? 0 : c == '_' ? 1 : 2; }

    // The emphasis step of CommonMark over the delimiter pieces, with strikethrough for '~'.
    // Matches are collected as piece intervals and applied in one sweep, so deep nesting stays
    // linear.
    void processEmphasis() {
        // `delims` holds indices into `pieces_`; `current`, `found`, `o` and `d` are indices into
        // `delims`. `prev` and `next` link the delimiters still in play, with -1 and m as the
        // ends.
        std::vector<int> delims;
        for (std::size_t k = 0; k < pieces_.size(); ++k)
            if (pieces_[k].isDelimiter) delims.push_back(static_cast<int>(k));
        if (delims.empty()) return;
        const int m = static_cast<int>(delims.size());
        std::vector<int> prev(m), next(m);
        std::vector<bool> removed(m, false);
        for (int d = 0; d < m; ++d) {
            prev[d] = d - 1;
            next[d] = d + 1;
        }
        // The unlinked entry keeps its own `prev` and `next`, so a loop standing on it can still
        // move on.
        auto unlink = [&](int d) {
            if (prev[d] >= 0) next[prev[d]] = next[d];
            if (next[d] < m) prev[next[d]] = prev[d];
            removed[d] = true;
        };
        // Per delimiter kind, closer's canOpen and length mod 3: the lowest opener worth trying.
        std::array<int, 3 * 2 * 3> bottom;
        // -1 sets no limit: the search for an opener may go back to the first delimiter.
        bottom.fill(-1);
        struct Interval {
            int from, to;  // piece indices, exclusive at both ends
            unsigned attribute;
        };
        std::vector<Interval> intervals;

        int current = 0;
        while (current < m) {
            // The references into `pieces_` hold because no piece is added or removed during
            // matching.
            Piece& closer = pieces_[delims[current]];
            if (!closer.canClose || closer.count == 0) {
                current = next[current];
                continue;
            }
            // Closers with the same key accept and refuse the same openers, so they share one
            // limit. With kinds 0 to 2 the key is at most 2 * 6 + 3 + 2 = 17, the last of the 18
            // slots.
            std::size_t key = delimiterKind(closer.delimiter) * 6 + (closer.canOpen ? 3 : 0) +
                              static_cast<std::size_t>(closer.originalCount % 3);
            int found = -1;
            // Goes backwards, so the nearest fitting opener wins.
            for (int o = prev[current]; o > bottom[key]; o = prev[o]) {
                Piece& opener = pieces_[delims[o]];
                if (opener.delimiter != closer.delimiter || !opener.canOpen || opener.count == 0) continue;
                if (closer.delimiter == '~') {
                    // Tildes match only in equal number: "~~a~" stays as written.
                    if (opener.count != closer.count) continue;
                } else if ((opener.canClose || closer.canOpen) &&
                           (opener.originalCount + closer.originalCount) % 3 == 0 &&
                           !(opener.originalCount % 3 == 0 && closer.originalCount % 3 == 0)) {
                    // When either side could both open and close, lengths that add up to a
                    // multiple of 3 do not match unless both are multiples themselves. In "*a**b*"
                    // the "**" meets the first star with 1 + 2 = 3 and is passed over; the last
                    // star then pairs with the first, and "a**b" is emphasised as a whole.
                    continue;
                }
                found = o;
                break;
            }
            if (found < 0) {
                // Nothing up to here fits this key, so later closers with it need not look there
                // again. Without this, many unmatched delimiters would make the search quadratic.
                bottom[key] = prev[current];
                int after = next[current];
                // A run that cannot open is of no further use; one that can stays in the list for
                // later closers.
                if (!closer.canOpen) unlink(current);
                current = after;
                continue;
            }
            Piece& opener = pieces_[delims[found]];
            int use;
            unsigned attribute;
            if (closer.delimiter == '~') {
                use = closer.count;
                attribute = StyledText::strikethrough;
            } else {
                // Two characters at a time while both sides have them. "***a***" first uses 2 and
                // 2 for strong, then the remaining 1 and 1 for emphasis, over the same pieces.
                use = (closer.count >= 2 && opener.count >= 2) ? 2 : 1;
                attribute = use == 2 ? StyledText::strong : StyledText::emphasis;
            }
            intervals.push_back(Interval{delims[found], delims[current], attribute});
            opener.count -= use;
            closer.count -= use;
            // Delimiters between the two can no longer match, otherwise spans could cross: in "*a
            // _b* c_" the stars pair and both underscores stay text.
            for (int d = next[found]; d < current; d = next[d]) unlink(d);
            if (opener.count == 0) unlink(found);
            // A closer with something left remains `current` and looks for another opener on the
            // next turn.
            if (closer.count == 0) {
                int after = next[current];
                unlink(current);
                current = after;
            }
        }

        // What is left of every delimiter run is ordinary text.
        for (int d = 0; d < m; ++d) {
            Piece& p = pieces_[delims[d]];
            // "**a*" uses one star of the opener and leaves "*" before the emphasised a. A fully
            // used run becomes empty, and parse() leaves it out.
            p.text.assign(static_cast<std::size_t>(p.count), p.delimiter);
        }
        const std::array<unsigned, 3> attributes{StyledText::emphasis, StyledText::strong,
                                                 StyledText::strikethrough};
        for (unsigned attribute : attributes) {
            // Each span adds 1 just after its opener and takes 1 away at its closer; the running
            // sum is above 0 exactly inside a span. From 0 to 2 gives +1 at 1 and -1 at 2, so only
            // piece 1 is marked.
            std::vector<int> depth(pieces_.size() + 1, 0);
            bool any = false;
            for (const auto& iv : intervals) {
                if (iv.attribute != attribute) continue;
                depth[iv.from + 1] += 1;
                depth[iv.to] -= 1;
                any = true;
            }
            if (!any) continue;
            int level = 0;
            for (std::size_t k = 0; k < pieces_.size(); ++k) {
                level += depth[k];
                // Added to what is there, so attributes set by a nested parser, and the code
                // attribute, survive.
                if (level > 0) pieces_[k].attributes |= attribute;
            }
        }
    }

    std::string_view s_;
    bool allowLinks_;
    bool allowImages_;
    std::string buffer_;
    std::vector<Piece> pieces_;
    std::map<std::size_t, std::vector<std::size_t>> runsByLength_;
    // Stands in for a missing length. Being a const lvalue like the bound reference, it lets
    // indexBrackets() choose between the two without copying a vector.
    const std::vector<std::size_t> empty_;
    std::unordered_map<std::size_t, std::size_t> closing_;  // '[' → after its ']'
};

// Serves both text and quoted attribute values, hence the quotes. It goes character by character,
// so the '&' of a replacement is not escaped again.
void appendEscaped(QString& out, QStringView text) {
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        case '\n': out += QLatin1String("<br/>"); break;
        default: out += c;
        }
    }
}

QString cssColor(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
}

// The name is put between single quotes inside a style attribute; a quote, semicolon or bracket in
// it would end that early, so such characters are dropped.
QString cssFamily(const QString& family) {
    QString clean;
    for (QChar c : family)
        if (c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_') clean += c;
    return clean;
}

}  // namespace

StyledText parse(std::string_view text) {
    // Declared out here because `text`, and with it the parser, may point into it until the pieces
    // are read.
    std::string clean;
    if (!text::isValidUtf8(text)) {
        clean = text::sanitizeUtf8(text);
        text = clean;
    }
    Parser parser(text, true);
    auto pieces = parser.run();
    StyledText out;
    out.plain.reserve(text.size());
    for (auto& p : pieces) {
        // Delimiter runs used up by emphasis arrive empty and get no run.
        if (p.text.empty()) continue;
        std::size_t start = out.plain.size();
        out.plain += p.text;
        out.runs.push_back(StyledText::Run{start, out.plain.size(), p.attributes, std::move(p.link)});
    }
    out.normalize();
    return out;
}

bool isOpenableLink(std::string_view url) {
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    std::string lower = text::toLowerAscii(url.substr(0, std::min<std::size_t>(url.size(), 8)));
    auto after = [&](std::string_view scheme) {
        return text::startsWith(lower, scheme) && url.size() > scheme.size();
    };
    return after("http://") || after("https://") || after("mailto:");
}

// The search runs over the plain text, free of syntax, so a match may cross the edge of a bold or
// linked part; addAttribute() then marks each part and keeps its other attributes.
void applyHighlight(StyledText& text, const SearchQuery& query, HighlightMark mark) {
    if (!query.hasTerms() || text.plain.empty()) return;
    unsigned attribute = mark == HighlightMark::bold ? StyledText::markBold : StyledText::highlight;
    for (const auto& r : query.ranges(text.plain)) text.addAttribute(r.start, r.end, attribute);
}

QString toRichText(const StyledText& text, const RichTextStyle& style) {
    // The whole text is converted once; run edges are mapped from UTF-8 bytes to UTF-16 units
    // while walking it.
    QString out;
    out.reserve(static_cast<qsizetype>(text.plain.size() + text.runs.size() * 24 + 48));
    out += QLatin1String("<span style=\"white-space:pre-wrap\">");
    const QString code = QStringLiteral("<span style=\"font-family:'%1'; background-color:%2\">")
                             .arg(cssFamily(style.monoFamily), cssColor(style.codeBackground));
    QString highlight = QStringLiteral("<span style=\"background-color:%1").arg(cssColor(style.highlight));
    if (style.highlightText.isValid()) highlight += QStringLiteral("; color:%1").arg(cssColor(style.highlightText));
    highlight += QLatin1String("\">");
    for (const auto& run : text.runs) {
        // Each run is converted on its own, so its edges must fall between UTF-8 characters; a
        // character cut in two would come out as replacement characters.
        QString piece = QString::fromUtf8(text.plain.data() + run.start,
                                          static_cast<qsizetype>(run.end - run.start));
        // Closing tags are put in front of those already there, so they come out in the reverse
        // order of the opening ones: with a link and bold, bold closes first.
        QString close;
        // Tested again here because a run's link can be set without going through parse(). A
        // target that fails leaves the text without a link.
        if (!run.link.empty() && isOpenableLink(run.link)) {
            out += QLatin1String("<a href=\"");
            appendEscaped(out, QString::fromUtf8(run.link.data(), static_cast<qsizetype>(run.link.size())));
            out += QLatin1String("\"");
            if (style.link.isValid()) out += QStringLiteral(" style=\"color:%1\"").arg(cssColor(style.link));
            out += QLatin1String(">");
            close.prepend(QLatin1String("</a>"));
        }
        auto open = [&](unsigned attribute, const QString& tag, QLatin1String end) {
            if (!(run.attributes & attribute)) return;
            out += tag;
            close.prepend(end);
        };
        open(StyledText::strong, QStringLiteral("<b>"), QLatin1String("</b>"));
        open(StyledText::markBold, QStringLiteral("<b>"), QLatin1String("</b>"));
        open(StyledText::emphasis, QStringLiteral("<i>"), QLatin1String("</i>"));
        open(StyledText::strikethrough, QStringLiteral("<s>"), QLatin1String("</s>"));
        open(StyledText::code, code, QLatin1String("</span>"));
        // Opened last and thus innermost, so on marked code the highlight's background is the one
        // seen.
        open(StyledText::highlight, highlight, QLatin1String("</span>"));
        appendEscaped(out, piece);
        out += close;
    }
    out += QLatin1String("</span>");
    return out;
}

// Draws the same runs straight into a document at the cursor, with formats instead of tags, so
// nothing needs escaping.
void insertStyled(QTextCursor& cursor, const StyledText& text, const RichTextStyle& style,
                  const QTextCharFormat& base) {
    for (const auto& run : text.runs) {
        // Each run starts again from `base`, so no attribute leaks into the next.
        QTextCharFormat format = base;
        // As the rich text nests them: the link outermost, then bold, italic, struck, code, and
        // the search mark innermost, so that its colours win.
        if (!run.link.empty() && isOpenableLink(run.link)) {
            format.setAnchor(true);
            format.setAnchorHref(QString::fromUtf8(run.link.data(), static_cast<qsizetype>(run.link.size())));
            format.setFontUnderline(true);
            // Without a colour in the style, links take the one of the application's palette.
            format.setForeground(style.link.isValid() ? QBrush(style.link) : QGuiApplication::palette().link());
        }
        if (run.attributes & (StyledText::strong | StyledText::markBold)) format.setFontWeight(QFont::Bold);
        if (run.attributes & StyledText::emphasis) format.setFontItalic(true);
        if (run.attributes & StyledText::strikethrough) format.setFontStrikeOut(true);
        if (run.attributes & StyledText::code) {
            format.setFontFamilies(QStringList{style.monoFamily});
            format.setBackground(style.codeBackground);
        }
        // Comes after code and link because it overwrites their background and text colour. With
        // no valid highlightText the earlier text colour stays.
        if (run.attributes & StyledText::highlight) {
            format.setBackground(style.highlight);
            if (style.highlightText.isValid()) format.setForeground(style.highlightText);
        }
        // A line break stays inside the paragraph, as the rich text's white-space:pre-wrap
        // keeps it.
        cursor.insertText(QString::fromUtf8(text.plain.data() + run.start, static_cast<qsizetype>(run.end - run.start))
                              .replace(QLatin1Char('\n'), QChar::LineSeparator),
                          format);
    }
}

}  // namespace InlineMarkdown
}  // namespace brinquell
