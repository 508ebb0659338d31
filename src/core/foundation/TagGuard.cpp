#include "foundation/TagGuard.h"

#include <unicode/uspoof.h>
#include <unicode/uvernum.h>

#include <utf8proc.h>

#include <unordered_map>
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

// How one character reads inside a tag. Two readings, since folding and skeletons each map
// some look-alikes the other misses: folded first (capital "I" as "i"), and the skeleton first
// (Cyrillic capital Ve as "b"). Empty: shown as nothing; " ": a blank.
struct Reading {
    std::string folded;
    std::string plain;
    bool letter = false;   // a letter or digit of any script
    bool invisible() const { return folded.empty(); }
    bool is(char c) const { return folded == std::string_view(&c, 1) || plain == std::string_view(&c, 1); }
};

const Reading& reading(char32_t c) {
    thread_local std::unordered_map<char32_t, Reading> cache;
    auto [it, inserted] = cache.try_emplace(c);
    if (!inserted) return it->second;
    Reading& r = it->second;
    if (c == ' ' || (c >= '\t' && c <= '\r') || text::isWhitespaceChar(c) || text::isNewlineChar(c)) {
        r.folded = r.plain = " ";
        return r;
    }
    if (text::isDefaultIgnorable(c)) return r;
    std::string one;
    text::appendUtf8(one, c);
    const std::string folded = text::fold(one);
    if (folded.empty()) return r;   // a mark alone
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT: case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO: case UTF8PROC_CATEGORY_ND: case UTF8PROC_CATEGORY_NL: case UTF8PROC_CATEGORY_NO:
        r.letter = true;
        break;
    default:
        break;
    }
    r.folded = text::fold(skeleton(folded));
    r.plain = text::fold(skeleton(one));
    if (r.folded.empty()) std::swap(r.folded, r.plain);
    return r;
}

bool isBlank(const Reading& r) { return r.folded == " "; }

bool opensTag(const Reading& r) { return r.is('<'); }

// Ends a tag's name: a blank, a bracket or a slash.
bool endsName(const Reading& r) { return isBlank(r) || r.is('>') || r.is('<') || r.is('/'); }

// Stands between two words of a name in place of the underscore: anything visible but letters,
// digits, brackets and slashes.
bool separates(const Reading& r) {
    return !r.invisible() && !r.letter && !r.is('<') && !r.is('>') && !r.is('/');
}

// A name as its words, each in the folded skeleton form the text is compared in.
std::vector<std::string> words(std::string_view name) {
    std::vector<std::string> out;
    for (std::string_view word : text::split(name, '_')) {
        std::string expected;
        for (std::size_t at = 0; at < word.size();) expected += reading(text::decodeUtf8(word, at)).folded;
        out.push_back(std::move(expected));
    }
    return out;
}

// Whether the text from `at` (just after an opening bracket) reads as a tag of the name: blanks
// and a "/" with blanks around it first, then the words. The scan stops at the first character
// that cannot continue the tag, which is at the latest the next opening bracket: the text is
// read at most twice.
bool isTagAfter(std::string_view s, std::size_t at, const std::vector<std::string>& name, Tags tags) {
    bool slash = false;
    bool started = false;       // a letter of the name was read
    std::size_t word = 0, offset = 0;
    bool between = false;       // separators were read after a complete word
    while (at < s.size()) {
        const Reading& r = reading(text::decodeUtf8(s, at));
        if (r.invisible()) continue;
        if (!started) {
            if (isBlank(r)) continue;
            if (r.is('/') && !slash) {
                slash = true;
                continue;
            }
            if (tags == Tags::closingOnly && !slash) return false;
            started = true;
        }
        if (offset == name[word].size()) {
            if (word + 1 == name.size()) return endsName(r);
            if (separates(r)) {
                between = true;
                continue;
            }
            if (!between) return false;
            ++word;
            offset = 0;
            between = false;
        }
        const std::string& expected = name[word];
        if (offset + r.folded.size() <= expected.size() && expected.compare(offset, r.folded.size(), r.folded) == 0) {
            offset += r.folded.size();
        } else if (!r.plain.empty() && offset + r.plain.size() <= expected.size() &&
                   expected.compare(offset, r.plain.size(), r.plain) == 0) {
            offset += r.plain.size();
        } else {
            return false;
        }
    }
    return word + 1 == name.size() && offset == name[word].size();
}

}  // namespace

std::string neutralise(std::string_view s, std::initializer_list<std::string_view> names, Tags tags) {
    std::vector<std::vector<std::string>> expected;
    for (std::string_view name : names) expected.push_back(words(name));
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80 && b != '<') {
            out += s[i++];
            continue;
        }
        std::size_t next = i;
        const char32_t c = text::decodeUtf8(s, next);
        bool tag = false;
        if (opensTag(reading(c)))
            for (const auto& name : expected)
                if ((tag = isTagAfter(s, next, name, tags))) break;
        if (tag) {
            out += "&lt;";
            // "≮" is "<" with a stroke: the stroke stays, as a combining mark.
            if (c == 0x226E) out += "\u0338";
        } else {
            out.append(s.substr(i, next - i));
        }
        i = next;
    }
    return out;
}

}  // namespace brinquell::TagGuard
