// Writes the tag guard's table of character readings (src/core/foundation/TagFold.h) from
// Unicode's own data as ICU has it. Run when the program is built, so that the table follows the
// data instead of a list kept by hand, and the program needs no ICU to read a tag.
//
// A character is read, in this order:
// - a tag character (U+E0020 to U+E007E) two ways: as nothing, as a reader of the shown text
//   sees it, and as the ASCII character it mirrors, as a reader of the raw text may take it;
// - a default-ignorable code point (assigned or not), a format character or a mark as nothing;
// - white space as a blank;
// - else by what it may be taken for: its decomposition with case folded and marks dropped, its
//   confusable skeleton and the skeletons of its decomposition and of its capital, each character
//   of these read by its name where the name says it is a Latin letter (small capitals, negative
//   circled and squared letters, regional indicators, parenthesised letters), an angle bracket or
//   angle quotation mark (single or double), a left or right arrowhead, a relation drawn as "<"
//   or ">" (less-than, greater-than, precedes, succeeds and their variants) or a solidus. Around a
//   reading, punctuation is dropped ("(b)" reads as "b", "<·" as "<"). An ASCII letter or digit
//   brings those that share its skeleton ("l" also as "i" and "1", the capital I looks alike).
// - a letter or digit read as none of these as a letter of no tag's look; a modifier letter (a
//   tone mark, a prolonged sound mark) or one whose skeleton is punctuation as a separator, like
//   everything else.
#include <unicode/uchar.h>
#include <unicode/uclean.h>
#include <unicode/unorm2.h>
#include <unicode/uspoof.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using U16 = std::u16string;

// The few look-alikes that neither decompositions, names nor skeletons know. Keep this short:
// a character belongs here only when ICU's data has no reading for it that a reader would see.
struct Remainder {
    UChar32 c;
    const char* reads;  // "<", ">", "/", " " (a blank) or letters
};
constexpr Remainder kRemainder[] = {
    {0x01EA, "q"},  // LATIN CAPITAL LETTER O WITH OGONEK: the ogonek makes the tail of a Q
    {0x01EB, "q"},  // LATIN SMALL LETTER O WITH OGONEK: the same for q
    {0x146B, "q"},  // CANADIAN SYLLABICS KE
    {0x2800, " "},  // BRAILLE PATTERN BLANK: an empty cell, shown as a blank
    {0x3111, "<"},  // BOPOMOFO LETTER Q
};

void check(UErrorCode status, const char* what) {
    if (U_FAILURE(status)) {
        std::cerr << "generate_tag_fold: " << what << ": " << u_errorName(status) << "\n";
        std::exit(1);
    }
}

struct Icu {
    const UNormalizer2* nfkd = nullptr;
    USpoofChecker* spoof = nullptr;

    Icu() {
        UErrorCode status = U_ZERO_ERROR;
        nfkd = unorm2_getNFKDInstance(&status);
        check(status, "NFKD");
        spoof = uspoof_open(&status);
        check(status, "spoof checker");
    }
    ~Icu() {
        uspoof_close(spoof);
        u_cleanup();
    }
};

U16 of(UChar32 c) {
    U16 s;
    if (c <= 0xFFFF) {
        s += static_cast<char16_t>(c);
    } else {
        s += static_cast<char16_t>(U16_LEAD(c));
        s += static_cast<char16_t>(U16_TRAIL(c));
    }
    return s;
}

std::vector<UChar32> codePoints(const U16& s) {
    std::vector<UChar32> out;
    for (int32_t i = 0; i < static_cast<int32_t>(s.size());) {
        UChar32 c;
        U16_NEXT(s.data(), i, static_cast<int32_t>(s.size()), c);
        out.push_back(c);
    }
    return out;
}

template <typename Call>
U16 transformed(const U16& s, Call call) {
    U16 out(s.size() * 4 + 16, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = call(s, out, status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.assign(static_cast<std::size_t>(n), u'\0');
        status = U_ZERO_ERROR;
        n = call(s, out, status);
    }
    check(status, "transform");
    out.resize(static_cast<std::size_t>(n));
    return out;
}

U16 nfkd(const Icu& icu, const U16& s) {
    return transformed(s, [&](const U16& in, U16& out, UErrorCode& status) {
        return unorm2_normalize(icu.nfkd, in.data(), static_cast<int32_t>(in.size()), out.data(),
                                static_cast<int32_t>(out.size()), &status);
    });
}

U16 caseFolded(const U16& s) {
    return transformed(s, [](const U16& in, U16& out, UErrorCode& status) {
        return u_strFoldCase(out.data(), static_cast<int32_t>(out.size()), in.data(), static_cast<int32_t>(in.size()),
                             U_FOLD_CASE_DEFAULT, &status);
    });
}

U16 skeleton(const Icu& icu, const U16& s) {
    return transformed(s, [&](const U16& in, U16& out, UErrorCode& status) {
        return uspoof_getSkeleton(icu.spoof, 0, in.data(), static_cast<int32_t>(in.size()), out.data(),
                                  static_cast<int32_t>(out.size()), &status);
    });
}

U16 upper(const U16& s) {
    return transformed(s, [](const U16& in, U16& out, UErrorCode& status) {
        return u_strToUpper(out.data(), static_cast<int32_t>(out.size()), in.data(), static_cast<int32_t>(in.size()),
                            "", &status);
    });
}

bool isMark(UChar32 c) {
    const int8_t t = u_charType(c);
    return t == U_NON_SPACING_MARK || t == U_ENCLOSING_MARK || t == U_COMBINING_SPACING_MARK;
}

bool isIgnorable(UChar32 c) { return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT); }

// Decomposed, case folded, decomposed again; marks and ignorable characters dropped.
U16 fold(const Icu& icu, const U16& s) {
    U16 out;
    for (UChar32 c : codePoints(nfkd(icu, caseFolded(nfkd(icu, s)))))
        if (!isMark(c) && !isIgnorable(c)) out += of(c);
    return out;
}

std::string nameOf(UChar32 c) {
    char buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = u_charName(c, U_UNICODE_CHAR_NAME, buffer, sizeof buffer, &status);
    return U_SUCCESS(status) ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

std::vector<std::string> wordsOf(const std::string& name) {
    std::vector<std::string> out;
    std::istringstream in(name);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// What a character's name says it is: a Latin letter in any dress, "<", ">" or "/".
std::optional<char> namedAs(UChar32 c) {
    const std::vector<std::string> w = wordsOf(nameOf(c));
    static const std::set<std::string> dress = {
        "LATIN",        "SMALL",         "CAPITAL",     "MODIFIER",  "CIRCLED", "SQUARED",
        "NEGATIVE",     "PARENTHESIZED", "REGIONAL",    "INDICATOR", "SYMBOL",  "FULLWIDTH",
        "HALFWIDTH",    "SUBSCRIPT",     "SUPERSCRIPT", "CROSSED",   "ITALIC",  "BOLD",
        "MATHEMATICAL", "DOUBLE-STRUCK", "SANS-SERIF",  "MONOSPACE",
    };
    const auto letter = std::find(w.begin(), w.end(), "LETTER");
    if (letter != w.end() && std::all_of(w.begin(), letter, [](const std::string& x) { return dress.count(x) > 0; })) {
        auto at = letter + 1;
        while (at != w.end() && (*at == "SMALL" || *at == "CAPITAL")) ++at;
        if (at != w.end() && at->size() == 1 && (*at)[0] >= 'A' && (*at)[0] <= 'Z' &&
            (at + 1 == w.end() || *(at + 1) == "WITH"))
            return static_cast<char>((*at)[0] - 'A' + 'a');
    }
    const auto has = [&w](const char* x) { return std::find(w.begin(), w.end(), x) != w.end(); };
    if (has("COMBINING")) return std::nullopt;
    const bool left = has("LEFT") || has("LEFT-POINTING");
    const bool right = has("RIGHT") || has("RIGHT-POINTING");
    // Angle brackets and angle quotation marks, single or double ("«", "《", "⟪"), and the
    // arrowheads of modifier letters ("˂", "˱").
    bool angle = has("ARROWHEAD");
    for (std::size_t i = 0; i + 1 < w.size(); ++i)
        angle = angle || (w[i] == "ANGLE" && (w[i + 1] == "BRACKET" || w[i + 1] == "QUOTATION"));
    if (angle && left != right) return left ? '<' : '>';
    // A relation drawn as "<" or ">" ("≤", "⩽", "≪", "≺", also in a circle or a box or with an
    // arrow): the first sign its name gives, unless it is a bracket, which opens or closes by its
    // side.
    for (const std::string& x : w) {
        const bool opening = x == "LESS-THAN" || x == "PRECEDES";
        if (!opening && x != "GREATER-THAN" && x != "SUCCEEDS") continue;
        if (has("BRACKET") && left != right) return left ? '<' : '>';
        return opening ? '<' : '>';
    }
    // A solidus of any weight, but not one inside a circle or a box.
    if (has("SOLIDUS") && !has("REVERSE") && !has("PRECEDING") && !has("CIRCLED") && !has("SQUARED") && !has("QUAD"))
        return '/';
    return std::nullopt;
}

bool isAsciiAlnum(UChar32 c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isPunctuationOrSymbol(UChar32 c) { return (U_GET_GC_MASK(c) & (U_GC_P_MASK | U_GC_S_MASK)) != 0; }

// What one way of seeing a character gives.
struct Seen {
    enum class What { nothing, letters, opening, closing, slash, punctuation } what = What::nothing;
    std::string letters;
};

// A way of seeing read as ASCII: each character by its name where it has one, punctuation around
// the reading dropped. Nothing when a character of another kind stays.
Seen seen(const Icu& icu, const U16& form) {
    std::string ascii;
    bool punctuation = false;
    for (UChar32 c : codePoints(fold(icu, form))) {
        if (auto named = namedAs(c)) c = static_cast<unsigned char>(*named);
        if (isAsciiAlnum(c)) {
            ascii += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        } else if (c == '<' || c == '>' || c == '/') {
            ascii += static_cast<char>(c);
        } else if (isPunctuationOrSymbol(c)) {
            punctuation = true;
        } else {
            return {};
        }
    }
    Seen s;
    if (ascii.empty()) {
        if (punctuation) s.what = Seen::What::punctuation;
        return s;
    }
    const bool brackets = ascii.find_first_of("<>/") != std::string::npos;
    if (!brackets) {
        s.what = Seen::What::letters;
        s.letters = ascii;
    } else if (ascii.find_first_not_of("<>/") != std::string::npos) {
        return {};  // letters and brackets: a sign of its own ("%" as "o/0")
    } else if (ascii.find_first_not_of('<') == std::string::npos) {
        s.what = Seen::What::opening;
    } else if (ascii.find_first_not_of('>') == std::string::npos) {
        s.what = Seen::What::closing;
    } else if (ascii.find_first_not_of('/') == std::string::npos) {
        s.what = Seen::What::slash;
    }
    return s;
}

enum class Kind { nothing, opening, closing, slash, blank, separator, letters };

const char* kindName(Kind k) {
    switch (k) {
        case Kind::nothing: return "nothing";
        case Kind::opening: return "opening";
        case Kind::closing: return "closing";
        case Kind::slash: return "slash";
        case Kind::blank: return "blank";
        case Kind::separator: return "separator";
        case Kind::letters: return "letters";
    }
    return "separator";
}

struct Reading {
    Kind kind = Kind::separator;
    std::set<std::string> forms;
    bool vanishes = false;  // may also be read as nothing
    bool operator<(const Reading& o) const {
        return std::tie(kind, forms, vanishes) < std::tie(o.kind, o.forms, o.vanishes);
    }
    bool operator==(const Reading& o) const { return kind == o.kind && forms == o.forms && vanishes == o.vanishes; }
};

class Reader {
public:
    explicit Reader(const Icu& icu) : icu_(icu) {
        for (UChar32 a = '0'; a <= 'z'; ++a)
            if (isAsciiAlnum(a))
                alike_[key(of(a))].insert(std::string(1, static_cast<char>(a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a)));
    }

    Reading read(UChar32 c) const {
        // Tag characters are shown as nothing, but mirror ASCII, and a reader of the raw text may
        // take them as such.
        if (c >= 0xE0020 && c <= 0xE007E) {
            Reading r = read(c - 0xE0000);
            r.vanishes = true;
            return r;
        }
        const int8_t type = u_charType(c);
        if (isIgnorable(c) || type == U_FORMAT_CHAR || isMark(c)) return {Kind::nothing, {}};
        if (type == U_UNASSIGNED || type == U_PRIVATE_USE_CHAR || type == U_SURROGATE) return {};
        const char* remainder = nullptr;
        for (const auto& r : kRemainder)
            if (r.c == c) remainder = r.reads;
        if (u_isUWhiteSpace(c) || (remainder && std::string(remainder) == " ")) return {Kind::blank, {}};

        const U16 self = of(c);
        const U16 folded = fold(icu_, self);
        // Case does not matter in a tag: a small letter reads also as its capital does (the small
        // palochka as the capital, which looks like "l").
        std::vector<Seen> ways = {seen(icu_, folded), seen(icu_, skeleton(icu_, self)),
                                  seen(icu_, skeleton(icu_, folded)), seen(icu_, skeleton(icu_, upper(self)))};
        if (remainder)
            ways.push_back(seen(icu_, U16(remainder, remainder + std::char_traits<char>::length(remainder))));
        const auto any = [&ways](Seen::What what) {
            return std::any_of(ways.begin(), ways.end(), [what](const Seen& s) { return s.what == what; });
        };
        if (any(Seen::What::opening)) return {Kind::opening, {}};
        if (any(Seen::What::closing)) return {Kind::closing, {}};
        if (any(Seen::What::slash)) return {Kind::slash, {}};
        Reading r{Kind::letters, {}};
        for (const Seen& s : ways) {
            if (s.what != Seen::What::letters) continue;
            r.forms.insert(s.letters);
            if (auto it = alike_.find(key(U16(s.letters.begin(), s.letters.end()))); it != alike_.end())
                r.forms.insert(it->second.begin(), it->second.end());
        }
        if (!r.forms.empty()) return r;
        const uint32_t gc = U_GET_GC_MASK(c);
        const bool letterOrDigit = (gc & (U_GC_L_MASK | U_GC_N_MASK)) != 0 && type != U_MODIFIER_LETTER;
        if (letterOrDigit && ways[1].what != Seen::What::punctuation) return r;
        return {Kind::separator, {}};
    }

private:
    // Two texts look alike when their skeletons, case folded, are the same.
    std::string key(const U16& s) const {
        std::string out;
        for (UChar32 c : codePoints(fold(icu_, skeleton(icu_, s)))) out += std::to_string(c) + ",";
        return out;
    }

    const Icu& icu_;
    std::map<std::string, std::set<std::string>> alike_;  // skeleton key -> ASCII letters and digits
};

std::string quoted(const std::set<std::string>& forms) {
    std::string out = "\"";
    bool first = true;
    for (const auto& f : forms) {
        if (!first) out += ' ';
        out += f;
        first = false;
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: generate_tag_fold <output.cpp>\n";
        return 2;
    }
    std::vector<std::pair<UChar32, std::size_t>> runs;  // first code point, entry
    std::vector<Reading> entries;
    std::map<Reading, std::size_t> entryIndex;
    {
        const Icu icu;
        const Reader reader(icu);
        for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
            const Reading r = reader.read(c);
            auto [it, added] = entryIndex.emplace(r, entries.size());
            if (added) entries.push_back(r);
            if (runs.empty() || runs.back().second != it->second) runs.emplace_back(c, it->second);
        }
    }
    if (entries.size() > 0xFFFF) {
        std::cerr << "generate_tag_fold: too many readings\n";
        return 1;
    }

    std::ostringstream out;
    out << "// Generated by tools/generate_tag_fold.cpp from ICU " << U_ICU_VERSION << " (Unicode " << U_UNICODE_VERSION
        << "). Do not edit.\n"
        << "#include \"foundation/TagFold.h\"\n\nnamespace brinquell::TagFold {\n\n"
        << "const Entry kEntries[] = {\n";
    for (const auto& e : entries)
        out << "    {Kind::" << kindName(e.kind) << ", " << quoted(e.forms) << ", " << (e.vanishes ? "true" : "false")
            << "},\n";
    out << "};\nconst std::size_t kEntryCount = " << entries.size() << ";\n\nconst Run kRuns[] = {\n";
    for (const auto& [first, entry] : runs)
        out << "    {0x" << std::hex << first << std::dec << ", " << entry << "},\n";
    out << "};\nconst std::size_t kRunCount = " << runs.size() << ";\n\n}  // namespace brinquell::TagFold\n";

    // Written only when changed, so that an unchanged table compiles nothing again.
    const std::string text = out.str();
    {
        std::ifstream old(argv[1], std::ios::binary);
        std::stringstream existing;
        existing << old.rdbuf();
        if (old && existing.str() == text) return 0;
    }
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
        std::cerr << "generate_tag_fold: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
