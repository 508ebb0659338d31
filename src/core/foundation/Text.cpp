/*
 * Helpers for UTF-8 text, by code point, by grapheme cluster and by plain bytes. The walks rest on
 * forEachCodePoint, whose callback can stop them by returning false; the cluster functions share
 * forEachClusterStart, built on top of it. utf8proc supplies the Unicode tables and mappings, with
 * shortcuts for ASCII. Offsets and sizes are in bytes, while the `count` of the grapheme functions
 * is in clusters. Trimming and splitting return views into the caller's text, which must outlive
 * them.
 */
#include "foundation/Text.h"

#include <utf8proc.h>

#include <cstdlib>
#include <cstring>

namespace brinquell::text {

namespace {

bool allAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

}  // namespace

void appendUtf8(std::string& out, char32_t c) {
    utf8proc_uint8_t buf[4];
    // Four bytes hold the longest UTF-8 sequence. For a value above 0x10FFFF utf8proc returns
    // length 0, so nothing is appended.
    auto n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), buf);
    out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

bool isValidUtf8(std::string_view s) {
    bool valid = true;
    // An assignment, not a comparison: the result is kept and also returned, which ends the walk
    // at the first invalid place. Empty text is valid.
    forEachCodePoint(s, [&valid](CodePointAt c) { return valid = !c.invalid(); });
    return valid;
}

std::string sanitizeUtf8(std::string_view s) {
    if (isValidUtf8(s)) return std::string(s);
    std::string out;
    out.reserve(s.size());
    forEachCodePoint(s, [&out](CodePointAt c) { appendUtf8(out, c.codePoint); });
    return out;
}

namespace {

// Calls `atStart(offset)` for the first byte of every grapheme cluster, in order, until it
// answers false. Between two ASCII characters other than CR LF a cluster always ends, so the
// character tables are only asked where a non-ASCII character stands on either side; the break
// state after an ASCII character is what a fresh state gives for it, so it is started anew.
template <typename AtStart>
void forEachClusterStart(std::string_view s, AtStart atStart) {
    utf8proc_int32_t state = 0;
    char32_t prev = 0;
    bool prevAscii = false;
    forEachCodePoint(s, [&](CodePointAt c) {
        bool breaks;
        if (c.start == 0) {
            breaks = true;
        } else if (c.ascii() && prevAscii) {
            breaks = !(prev == '\r' && c.codePoint == '\n');
        } else {
            // `state` carries what a pair of characters cannot show, such as how many regional
            // indicators came before, so the calls must follow the text's order.
            breaks = utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(prev),
                                                      static_cast<utf8proc_int32_t>(c.codePoint), &state);
        }
        if (c.ascii()) state = 0;
        prevAscii = c.ascii();
        prev = c.codePoint;
        // Inside a cluster the walk goes on without asking `atStart`: for "e" followed by U+0301
        // it is called at 0 and not at 1.
        return !breaks || atStart(c.start);
    });
}

}  // namespace

std::vector<std::size_t> graphemeBoundaries(std::string_view s) {
    std::vector<std::size_t> b;
    b.reserve(s.size() + 1);
    forEachClusterStart(s, [&](std::size_t start) {
        b.push_back(start);
        return true;
    });
    // The end of the text closes the list, so cluster i spans b[i] to b[i + 1], and empty text
    // gives just {0}.
    b.push_back(s.size());
    return b;
}

std::size_t graphemeCount(std::string_view s) {
    std::size_t n = 0;
    forEachClusterStart(s, [&](std::size_t) {
        ++n;
        return true;
    });
    return n;
}

std::size_t graphemePrefixBytes(std::string_view s, std::size_t count) {
    if (count == 0) return 0;
    // Never more clusters than bytes, so a short text fits whole.
    if (s.size() <= count) return s.size();
    // `end` starts as the whole size, which stands if the text has no more than `count` clusters.
    std::size_t clusters = 0, end = s.size();
    forEachClusterStart(s, [&](std::size_t start) {
        // The start of the first cluster too many is the end of the prefix: for "abc" and 2, the
        // call at offset 2 finds two clusters counted and stops there.
        if (clusters == count) {
            end = start;
            return false;
        }
        ++clusters;
        return true;
    });
    return end;
}

std::string graphemePrefix(std::string_view s, std::size_t count) {
    return std::string(s.substr(0, graphemePrefixBytes(s, count)));
}

std::string graphemeSuffix(std::string_view s, std::size_t count) {
    auto b = graphemeBoundaries(s);
    // The list holds at least the closing offset, so this cannot wrap below zero.
    std::size_t clusters = b.size() - 1;
    if (clusters <= count) return std::string(s);
    // For "abcd" and 2, b is {0, 1, 2, 3, 4} and b[4 - 2] is 2, which leaves "cd". A count of 0
    // picks the closing offset and gives an empty string.
    return std::string(s.substr(b[clusters - count]));
}

namespace {

// Besides case, this drops accents and compatibility forms: "É" becomes "e" and the ligature "ﬁ"
// becomes "fi". The length may therefore change.
constexpr utf8proc_option_t kFoldOptions = static_cast<utf8proc_option_t>(
    UTF8PROC_COMPAT | UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD | UTF8PROC_STRIPMARK);

std::string foldSlow(std::string_view s) {
    // utf8proc_map reports an error for malformed UTF-8, so the text is repaired first.
    std::string clean = sanitizeUtf8(s);
    utf8proc_uint8_t* dst = nullptr;
    auto n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(clean.data()),
                          static_cast<utf8proc_ssize_t>(clean.size()), &dst, kFoldOptions);
    // If the mapping fails, the text is still folded as far as ASCII goes.
    if (n < 0 || !dst) {
        std::free(dst);
        return toLowerAscii(clean);
    }
    std::string out(reinterpret_cast<char*>(dst), static_cast<std::size_t>(n));
    std::free(dst);
    return out;
}

}  // namespace

std::string fold(std::string_view s) {
    if (allAscii(s)) return toLowerAscii(s);
    return foldSlow(s);
}

// Entry i of `sourceOffsets` is where the cluster that gave byte i of the result starts in `s`,
// with s.size() as a last entry. "Straße" becomes "strasse" with 0, 1, 2, 3, 4, 4, 6, 7: both
// bytes of "ss" point at the "ß".
std::string foldWithOffsets(std::string_view s, std::vector<std::size_t>& sourceOffsets) {
    sourceOffsets.clear();
    std::string out;
    out.reserve(s.size());
    if (allAscii(s)) {
        out = toLowerAscii(s);
        sourceOffsets.resize(s.size() + 1);
        for (std::size_t i = 0; i <= s.size(); ++i) sourceOffsets[i] = i;
        return out;
    }
    auto b = graphemeBoundaries(s);
    for (std::size_t i = 0; i + 1 < b.size(); ++i) {
        std::string_view cluster = s.substr(b[i], b[i + 1] - b[i]);
        std::string folded;
        if (cluster.size() == 1 && static_cast<unsigned char>(cluster[0]) < 0x80) {
            char c = cluster[0];
            folded.assign(1, (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c);
        } else {
            folded = foldSlow(cluster);
        }
        out += folded;
        // One entry per folded byte, not per source byte. A cluster that folds to nothing, such as
        // a lone combining mark, adds none.
        sourceOffsets.insert(sourceOffsets.end(), folded.size(), b[i]);
    }
    sourceOffsets.push_back(s.size());
    return out;
}

bool isNewlineChar(char32_t c) {
    // The range takes in vertical tab and form feed. None of these characters counts as white
    // space below, so trimWhitespace stops at them.
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isWhitespaceChar(char32_t c) {
    if (c == 0x09 || c == 0x20) return true;
    if (c < 0x80) return false;
    return utf8proc_category(static_cast<utf8proc_int32_t>(c)) == UTF8PROC_CATEGORY_ZS;
}

bool isDefaultIgnorable(char32_t c) {
    // The first default-ignorable character is U+00AD, so lower values need no table.
    if (c < 0xA0) return false;
    return utf8proc_get_property(static_cast<utf8proc_int32_t>(c))->ignorable;
}

namespace {

// The marks, embeddings, overrides and isolates that make a terminal that applies bidi reorder
// what follows them, up to the end of the line.
bool isBidiControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The text with every line break (CR LF as one) written as `lineBreak`; with `controls`, the
// characters that would steer a display written as `shownText` says.
std::string lined(std::string_view s, char lineBreak, bool controls) {
    std::string out;
    out.reserve(s.size());
    bool afterCarriageReturn = false;
    forEachCodePoint(s, [&](CodePointAt at) {
        const char32_t c = at.codePoint;
        // Must be read before the flag is set for this character. In "a\r\nb" the CR writes the
        // break and the LF is dropped, while "\n\r" gives two breaks.
        const bool lfOfCrLf = afterCarriageReturn && c == '\n';
        afterCarriageReturn = c == '\r';
        if (lfOfCrLf) return;
        if (isNewlineChar(c)) {
            out += lineBreak;
        } else if (controls && c < 0x20 && c != '\t') {
            // The control pictures lie in the same order from U+2400, so ESC (0x1B) becomes
            // U+241B. Line breaks were handled above, and a tab stays.
            appendUtf8(out, 0x2400 + c);
        } else if (controls && c == 0x7F) {
            // DEL has its own picture outside that order.
            appendUtf8(out, 0x2421);
        } else if (controls && ((c >= 0x80 && c < 0xA0) || c == 0xFFFD || isBidiControl(c))) {
            // U+FFFD is listed so that it is encoded anew; the last branch would copy the source
            // bytes, whatever they are.
            appendUtf8(out, 0xFFFD);
        } else {
            out.append(s.substr(at.start, at.end - at.start));
        }
    });
    return out;
}

}  // namespace

std::string oneLine(std::string_view s) { return lined(s, ' ', false); }

std::string shownLine(std::string_view s) { return lined(s, ' ', true); }

std::string shownText(std::string_view s) { return lined(s, '\n', true); }

std::size_t codePointStart(std::string_view s, std::size_t at) {
    // Past the end there is no byte to look at. Otherwise continuation bytes (10xxxxxx) are
    // stepped over backwards: in "aé", 2 becomes 1.
    if (at >= s.size()) return s.size();
    while (at > 0 && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) --at;
    return at;
}

namespace {

template <typename Pred>
std::string_view trimWith(std::string_view s, Pred pred) {
    std::size_t start = 0;
    forEachCodePoint(s, [&](CodePointAt c) {
        if (!pred(c.codePoint)) return false;
        start = c.end;
        return true;
    });
    // The back is trimmed no further than `start`, so text that matches throughout gives an empty
    // view.
    std::size_t end = s.size();
    while (end > start) {
        // Step back to the start of the previous code point.
        std::size_t p = end - 1;
        while (p > start && (static_cast<unsigned char>(s[p]) & 0xC0) == 0x80) --p;
        std::size_t q = p;
        char32_t c = decodeUtf8(s, q);
        // The decoded character must end exactly at `end`; if it does not, the bytes there are
        // malformed and trimming stops.
        if (q != end || !pred(c)) break;
        end = p;
    }
    return s.substr(start, end - start);
}

}  // namespace

std::string_view trimWhitespace(std::string_view s) {
    return trimWith(s, [](char32_t c) { return isWhitespaceChar(c); });
}

std::string_view trimWhitespaceAndNewlines(std::string_view s) {
    return trimWith(s, [](char32_t c) { return isWhitespaceChar(c) || isNewlineChar(c); });
}

// substr cuts at the end of `s`, so a text shorter than the prefix compares unequal.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool endsWith(std::string_view s, std::string_view suffix) {
    // The size is checked first, since the subtraction would wrap for a longer suffix.
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool contains(std::string_view s, std::string_view needle) { return s.find(needle) != std::string_view::npos; }

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
    // An empty `from` is found at every position without moving `pos`, so the loop would not end.
    if (from.empty()) return std::string(s);
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    while (true) {
        auto hit = s.find(from, pos);
        if (hit == std::string_view::npos) break;
        out.append(s.substr(pos, hit - pos));
        out.append(to);
        // The search goes on behind the match in the source, so inserted text is not searched:
        // "aaa" with "aa" replaced by "a" gives "aa".
        pos = hit + from.size();
    }
    out.append(s.substr(pos));
    return out;
}

std::vector<std::string_view> split(std::string_view s, char separator) {
    std::vector<std::string_view> parts;
    std::size_t pos = 0;
    while (true) {
        auto hit = s.find(separator, pos);
        if (hit == std::string_view::npos) {
            // The rest is a part even when empty: "a,,b" gives "a", "" and "b", and empty text
            // gives one empty part.
            parts.push_back(s.substr(pos));
            break;
        }
        parts.push_back(s.substr(pos, hit - pos));
        pos = hit + 1;
    }
    return parts;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out.append(separator);
        out.append(parts[i]);
    }
    return out;
}

std::string toLowerAscii(std::string_view s) {
    std::string out(s);
    // The bytes of non-ASCII characters lie outside 'A' to 'Z', so UTF-8 stays intact and the
    // length is kept.
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

}  // namespace brinquell::text

namespace brinquell::text {

std::string composed(std::string_view s) {
    if (allAscii(s)) return std::string(s);
    utf8proc_uint8_t* out = nullptr;
    // Canonical composition, unlike `fold`, keeps case and accents: "e" with U+0301 becomes "é".
    auto n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(s.data()), static_cast<utf8proc_ssize_t>(s.size()),
                          &out, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    // Malformed UTF-8 ends up here and is returned byte for byte.
    if (n < 0) return std::string(s);
    std::string result(reinterpret_cast<const char*>(out), static_cast<std::size_t>(n));
    // utf8proc allocated the buffer with malloc and leaves it to the caller, so it is freed once
    // copied.
    std::free(out);
    return result;
}

}  // namespace brinquell::text
