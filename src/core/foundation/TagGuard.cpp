#include "foundation/TagGuard.h"

#include <unicode/uspoof.h>
#include <unicode/uvernum.h>

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "foundation/LazyLibrary.h"
#include "foundation/Text.h"

namespace brinquell::TagGuard {

namespace {

// ICU's entry points carry its version in their names; the library is opened on first use, like
// the other libraries only some runs need.
#define BRINQUELL_ICU_NAME2(x) #x
#define BRINQUELL_ICU_NAME(x) BRINQUELL_ICU_NAME2(x)
#define BRINQUELL_ICU_SONAME "libicui18n.so." BRINQUELL_ICU_NAME(U_ICU_VERSION_MAJOR_NUM)

struct SpoofFunctions {
    decltype(&::uspoof_open) open = nullptr;
    decltype(&::uspoof_getSkeletonUTF8) skeleton = nullptr;
    template <typename Lookup>
    bool bind(Lookup symbol) {
        open = reinterpret_cast<decltype(open)>(symbol(BRINQUELL_ICU_NAME(uspoof_open)));
        skeleton = reinterpret_cast<decltype(skeleton)>(symbol(BRINQUELL_ICU_NAME(uspoof_getSkeletonUTF8)));
        return open && skeleton;
    }
};

// One checker per thread; never closed, like the library.
USpoofChecker* checker(const SpoofFunctions& icu) {
    thread_local USpoofChecker* sc = [&icu]() -> USpoofChecker* {
        UErrorCode status = U_ZERO_ERROR;
        USpoofChecker* opened = icu.open(&status);
        return U_SUCCESS(status) ? opened : nullptr;
    }();
    return sc;
}

// The confusable skeleton of one character; the character itself when ICU is not there.
std::string skeleton(std::string_view utf8) {
    const SpoofFunctions* icu = lazyFunctions<SpoofFunctions>(BRINQUELL_ICU_SONAME);
    USpoofChecker* sc = icu ? checker(*icu) : nullptr;
    if (!sc) return std::string(utf8);
    char buffer[64];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        icu->skeleton(sc, 0, utf8.data(), static_cast<int32_t>(utf8.size()), buffer, sizeof buffer, &status);
    if (U_SUCCESS(status)) return std::string(buffer, static_cast<std::size_t>(length));
    if (status != U_BUFFER_OVERFLOW_ERROR || length <= 0) return std::string(utf8);
    std::string out(static_cast<std::size_t>(length), '\0');
    status = U_ZERO_ERROR;
    icu->skeleton(sc, 0, utf8.data(), static_cast<int32_t>(utf8.size()), out.data(), length, &status);
    return U_SUCCESS(status) ? out : std::string(utf8);
}

// Our own readings, taken before the confusables data: characters that the data reads otherwise
// than a reader of a tag would, or not at all (letters that look like separators, the palochka
// that looks like "l"), and the look-alikes of brackets, slashes and the tags' letters that
// matter most, so that they are caught also where the data cannot be loaded. Sorted.
struct OwnReading {
    char32_t c;
    const char* reads;
};
// clang-format off
constexpr OwnReading kOwnReadings[] = {
    // Modifier letters that look like apostrophes, accents, bars and dots.
    {0x02B9, "'"}, {0x02BA, "\""}, {0x02BB, "'"}, {0x02BC, "'"}, {0x02BD, "'"}, {0x02BE, "'"}, {0x02BF, "'"},
    {0x02C2, "<"}, {0x02C3, ">"}, {0x02C6, "^"}, {0x02C7, "^"}, {0x02C8, "'"}, {0x02C9, "-"}, {0x02CA, "'"},
    {0x02CB, "'"}, {0x02CC, ","}, {0x02CD, "_"}, {0x02CE, ","}, {0x02CF, ","}, {0x02D0, ":"}, {0x02D1, "."},
    // Cyrillic and Armenian letters that look like Latin ones.
    {0x0405, "s"}, {0x0406, "l"}, {0x0410, "a"}, {0x0412, "b"}, {0x0415, "e"}, {0x041D, "h"}, {0x0420, "p"},
    {0x0421, "c"}, {0x0422, "t"}, {0x0425, "x"}, {0x0430, "a"}, {0x0435, "e"}, {0x0440, "p"}, {0x0441, "c"},
    {0x0445, "x"}, {0x0455, "s"}, {0x0456, "i"}, {0x04BB, "h"}, {0x04C0, "l"}, {0x04CF, "l"}, {0x0501, "d"},
    {0x051B, "q"}, {0x0563, "q"}, {0x0578, "n"}, {0x057D, "u"},
    // Letters and digits that look like a low line, dots or apostrophes.
    {0x0640, "_"}, {0x0660, "."}, {0x06F0, "."}, {0x07F4, "'"}, {0x07F5, "'"}, {0x07FA, "_"},
    // Brackets and slashes.
    {0x1433, ">"}, {0x1438, "<"}, {0x16B2, "<"}, {0x2039, "<"}, {0x203A, ">"}, {0x2044, "/"}, {0x2215, "/"},
    {0x2329, "<"}, {0x232A, ">"}, {0x2571, "/"}, {0x276C, "<"}, {0x276D, ">"}, {0x276E, "<"}, {0x276F, ">"},
    {0x27E8, "<"}, {0x27E9, ">"}, {0x29F8, "/"}, {0x3008, "<"}, {0x3009, ">"}, {0x3033, "/"}, {0x30CE, "/"},
    // Lisu tone letters and modifier tone letters: dots, commas, bars.
    {0xA4F8, "."}, {0xA4F9, ","}, {0xA4FA, ".."}, {0xA4FB, ".,"}, {0xA4FC, ";"}, {0xA4FD, ":"}, {0xA717, "'"},
    {0xA718, "'"}, {0xA719, "'"}, {0xA71A, "'"}, {0xA71B, "'"}, {0xA71C, "'"}, {0xA71D, "'"}, {0xA71E, "'"},
    {0xA71F, "'"},
};
// clang-format on
static_assert(std::is_sorted(std::begin(kOwnReadings), std::end(kOwnReadings),
                             [](const OwnReading& a, const OwnReading& b) { return a.c < b.c; }));

const char* ownReading(char32_t c) {
    const auto* it = std::lower_bound(std::begin(kOwnReadings), std::end(kOwnReadings), c,
                                      [](const OwnReading& entry, char32_t wanted) { return entry.c < wanted; });
    return it != std::end(kOwnReadings) && it->c == c ? it->reads : nullptr;
}

// The skeleton of a text, code point by code point: our reading, else the confusables data's.
std::string skeletonOf(std::string_view utf8) {
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t start = at;
        const char32_t c = text::decodeUtf8(utf8, at);
        if (const char* own = ownReading(c)) out += own;
        else out += skeleton(utf8.substr(start, at - start));
    }
    return out;
}

bool hasLetterOrDigit(std::string_view utf8) {
    for (std::size_t at = 0; at < utf8.size();) {
        // clang-format off
        switch (utf8proc_category(static_cast<utf8proc_int32_t>(text::decodeUtf8(utf8, at)))) {
        case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT: case UTF8PROC_CATEGORY_LM:
        case UTF8PROC_CATEGORY_LO: case UTF8PROC_CATEGORY_ND: case UTF8PROC_CATEGORY_NL: case UTF8PROC_CATEGORY_NO:
            return true;
        default:
            break;
        }
        // clang-format on
    }
    return false;
}

// What one character is inside a tag.
enum class Kind : std::uint8_t {
    nothing,     // shown as nothing: a default-ignorable character or a mark alone
    opening,     // reads as "<"
    closing,     // reads as ">"
    slash,       // reads as "/"
    blank,       // white space or a line break
    separator,   // reads as neither letter nor digit
    letters,     // reads as letters or digits: `forms`
};

// A character's kind and, for letters, how it reads: folded first and then by its skeleton
// (capital "I" as "i"), and by its skeleton first (Cyrillic capital Ve as "b"); the second form
// is empty where both are the same. Both are folded again, so that they compare with a name's.
struct Reading {
    Kind kind = Kind::nothing;
    std::string forms[2];
};

Reading read(char32_t c) {
    Reading r;
    if (text::isWhitespaceChar(c) || text::isNewlineChar(c)) {
        r.kind = Kind::blank;
        return r;
    }
    if (text::isDefaultIgnorable(c)) return r;
    std::string one;
    text::appendUtf8(one, c);
    const std::string folded = text::fold(one);
    if (folded.empty()) return r;   // a mark alone belongs to the character before it
    r.forms[0] = text::fold(skeletonOf(folded));
    r.forms[1] = text::fold(skeletonOf(one));
    if (r.forms[0].empty()) std::swap(r.forms[0], r.forms[1]);
    if (r.forms[1] == r.forms[0]) r.forms[1].clear();
    const auto reads = [&r](std::string_view s) { return r.forms[0] == s || r.forms[1] == s; };
    if (reads("<")) r.kind = Kind::opening;
    else if (reads(">")) r.kind = Kind::closing;
    else if (reads("/")) r.kind = Kind::slash;
    else if (hasLetterOrDigit(r.forms[0]) || hasLetterOrDigit(r.forms[1])) r.kind = Kind::letters;
    else r.kind = Kind::separator;
    return r;
}

// Readings of recently seen characters, a small table per thread: a text of every code point
// costs no more memory than one of a few. The reading is valid until the next call.
const Reading& reading(char32_t c) {
    struct Slot {
        char32_t c = 0xFFFFFFFF;
        Reading reading;
    };
    constexpr std::size_t kSlots = 2048;
    thread_local std::vector<Slot> slots(kSlots);
    Slot& slot = slots[c % kSlots];
    if (slot.c != c) {
        slot.reading = read(c);
        slot.c = c;
    }
    return slot.reading;
}

// A name's skeleton, with this byte between its words.
constexpr char kWordBreak = '\x1F';

// The places in a name up to which a candidate has been read: bit p stands for the name's
// first p bytes. Names are short, so a set of places is a word.
using Places = std::uint64_t;

// A word break may be passed without a separator.
Places withBreaksPassed(Places places, const std::string& name) {
    for (std::size_t p = 0; p < name.size(); ++p)
        if ((places >> p & 1) && name[p] == kWordBreak) places |= Places{1} << (p + 1);
    return places;
}

Places afterLetters(Places places, const Reading& r, const std::string& name) {
    Places next = 0;
    for (std::size_t p = 0; p < name.size(); ++p) {
        if (!(places >> p & 1)) continue;
        for (const std::string& form : r.forms)
            if (!form.empty() && name.compare(p, form.size(), form) == 0) next |= Places{1} << (p + form.size());
    }
    return withBreaksPassed(next, name);
}

Places afterSeparator(Places places, const std::string& name) {
    Places next = 0;
    for (std::size_t p = 0; p < name.size(); ++p)
        if ((places >> p & 1) && name[p] == kWordBreak) next |= Places{1} << (p + 1);
    return next;
}

std::string nameSkeleton(std::string_view name) {
    std::string out;
    for (char c : name) out += c == '_' ? std::string(1, kWordBreak) : reading(static_cast<unsigned char>(c)).forms[0];
    if (out.size() >= sizeof(Places) * 8) throw std::length_error("tag name too long: " + std::string(name));
    return out;
}

// Whether the text from `at` (just after a character that reads as "<") is a tag of one of the
// names. The scan ends at the latest with the next character that reads as "<" or ">": every
// character is read here at most once.
bool isTagAfter(std::string_view s, std::size_t at, const std::vector<std::string>& names, Tags tags,
                std::size_t& reads) {
    std::vector<Places> places(names.size(), 0);
    const auto complete = [&] {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (places[i] >> names[i].size() & 1) return true;
        return false;
    };
    bool slash = false;          // before the name: a "/" was read
    bool started = false;        // a letter was read
    bool separated = false;      // after a letter: a separator was read
    bool blankBetween = false;   // ... with a blank in it
    while (at < s.size()) {
        ++reads;
        const Reading& r = reading(text::decodeUtf8(s, at));
        switch (r.kind) {
        case Kind::nothing:
            break;
        case Kind::opening:
        case Kind::closing:
            return complete();
        case Kind::slash:
        case Kind::blank:
        case Kind::separator:
            if (!started) {
                slash = slash || r.kind == Kind::slash;
            } else {
                separated = true;
                blankBetween = blankBetween || r.kind == Kind::blank;
            }
            break;
        case Kind::letters: {
            if (!started) {
                if (tags == Tags::closingOnly && !slash) return false;
                started = true;
                std::fill(places.begin(), places.end(), Places{1});
            } else if (separated) {
                // A blank after the whole name: what follows are attributes.
                if (blankBetween && complete()) return true;
                for (std::size_t i = 0; i < names.size(); ++i) places[i] = afterSeparator(places[i], names[i]);
                separated = blankBetween = false;
            }
            bool any = false;
            for (std::size_t i = 0; i < names.size(); ++i) {
                places[i] = afterLetters(places[i], r, names[i]);
                any = any || places[i] != 0;
            }
            if (!any) return false;
            break;
        }
        }
    }
    return complete();
}

}  // namespace

std::string neutralise(std::string_view s, std::initializer_list<std::string_view> names, Tags tags,
                       std::size_t* charactersRead) {
    std::vector<std::string> expected;
    for (std::string_view name : names) expected.push_back(nameSkeleton(name));
    std::string out;
    out.reserve(s.size());
    std::size_t reads = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        ++reads;
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80 && b != '<') {
            out += s[i++];
            continue;
        }
        std::size_t next = i;
        const char32_t c = text::decodeUtf8(s, next);
        if (reading(c).kind == Kind::opening && isTagAfter(s, next, expected, tags, reads)) {
            out += "&lt;";
            // "≮" is "<" with a stroke: the stroke stays, as a combining mark.
            if (c == 0x226E) out += "\u0338";
        } else {
            out.append(s.substr(i, next - i));
        }
        i = next;
    }
    if (charactersRead) *charactersRead = reads;
    return out;
}

}  // namespace brinquell::TagGuard
