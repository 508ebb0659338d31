#include "foundation/TagGuard.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "foundation/TagFold.h"
#include "foundation/Text.h"

namespace brinquell::TagGuard {

namespace {

using TagFold::Kind;
using TagFold::Reading;

// A name as it is matched: its words with this byte between them.
constexpr char kWordBreak = '\x1F';

// The places in a name up to which a candidate has been read: bit p stands for the name's first
// p bytes. Names are short, so a set of places is a word.
using Places = std::uint64_t;
constexpr std::size_t kMaxName = sizeof(Places) * 8 - 1;

struct Name {
    std::string text;  // words joined by kWordBreak
    bool ours = false;
};

Name nameOf(const Tag& tag) {
    if (tag.name.size() > kMaxName) throw std::length_error("tag name too long: " + std::string(tag.name));
    Name n{std::string(tag.name), tag.ours};
    std::replace(n.text.begin(), n.text.end(), '_', kWordBreak);
    return n;
}

// The candidates for one name, with where each began (for names found without brackets).
struct Candidates {
    Places places = 0;
    std::array<std::size_t, kMaxName + 1> starts{};

    bool complete(const std::string& name) const { return places >> name.size() & 1; }

    void reach(Places& next, std::size_t to, std::size_t start) {
        if (!(next >> to & 1) || starts[to] < start) starts[to] = start;
        next |= Places{1} << to;
    }

    // A word break may be passed without a separator.
    void passBreaks(const std::string& name) {
        for (std::size_t p = 0; p < name.size(); ++p)
            if ((places >> p & 1) && name[p] == kWordBreak) reach(places, p + 1, starts[p]);
    }

    void afterLetters(const Reading& r, const std::string& name) {
        Places next = 0;
        for (std::size_t p = 0; p < name.size(); ++p) {
            if (!(places >> p & 1)) continue;
            for (const std::string& form : r.forms)
                if (name.compare(p, form.size(), form) == 0) reach(next, p + form.size(), starts[p]);
        }
        places = next;
        passBreaks(name);
    }

    // A run of separators passes a word break; a run of blanks alone may also stand inside a word.
    void afterRun(bool blanksOnly, const std::string& name) {
        Places next = blanksOnly ? places : 0;
        for (std::size_t p = 0; p < name.size(); ++p)
            if ((places >> p & 1) && name[p] == kWordBreak) reach(next, p + 1, starts[p]);
        places = next;
    }
};

// A run of blanks and separators between two letters.
struct Run {
    bool any = false;
    bool blank = false;
    bool separator = false;
    void add(Kind k) {
        any = true;
        (k == Kind::blank ? blank : separator) = true;
    }
};

// Whether the text from `at` (just after a character that reads as "<") is a tag of one of the
// names; `at` ends where the judgement fell. The scan ends at the latest with the next character
// that reads as "<" or ">": every character is read here at most once.
bool isTagAfter(std::string_view s, std::size_t& at, const std::vector<Name>& names, std::size_t& reads) {
    std::vector<Candidates> candidates(names.size());
    const auto complete = [&] {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (candidates[i].complete(names[i].text)) return true;
        return false;
    };
    bool started = false;  // a letter was read
    Run run;
    while (at < s.size()) {
        ++reads;
        const std::size_t here = at;
        const Reading& r = TagFold::of(text::decodeUtf8(s, at));
        switch (r.kind) {
        case Kind::nothing:
            break;
        case Kind::opening:
        case Kind::closing: at = here; return complete();
        case Kind::slash:
        case Kind::blank:
            if (started) run.add(r.kind == Kind::blank ? Kind::blank : Kind::separator);
            break;
        case Kind::separator:
            // Before the name only blanks and slashes: "<!-- name" is a comment, not a tag.
            if (!started) return false;
            run.add(Kind::separator);
            break;
        case Kind::letters: {
            if (!started) {
                started = true;
                for (auto& c : candidates) c.places = 1;
            } else if (run.any) {
                // A blank after the whole name: what follows are attributes.
                if (run.blank && complete()) {
                    at = here;
                    return true;
                }
                for (std::size_t i = 0; i < names.size(); ++i) candidates[i].afterRun(!run.separator, names[i].text);
                run = {};
            }
            bool any = false;
            for (std::size_t i = 0; i < names.size(); ++i) {
                candidates[i].afterLetters(r, names[i].text);
                any = any || candidates[i].places != 0;
            }
            if (!any) return false;
            break;
        }
        }
    }
    return complete();
}

// Finds a name of ours wherever it stands as a word of its own: fed every character once, it
// reports where each such name began.
class LooseName {
public:
    explicit LooseName(const Name& name) : name_(name.text) {}

    // The character at [at, next) read as `r`; `found` gets the start of a name that ended before.
    void feed(const Reading& r, std::size_t at, std::vector<std::size_t>& found) {
        switch (r.kind) {
            case Kind::nothing: return;
            case Kind::opening:
            case Kind::closing:
            case Kind::slash:
                confirm(found);
                candidates_.places = 0;
                run_ = {};
                return;
            case Kind::blank:
                confirm(found);
                run_.add(Kind::blank);
                return;
            case Kind::separator: run_.add(Kind::separator); return;
            case Kind::letters:
                // The name goes on into a longer word ("brinquell_database", "brinquell_data-2").
                pending_.reset();
                if (run_.any) {
                    candidates_.afterRun(!run_.separator, name_);
                    run_ = {};
                }
                candidates_.reach(candidates_.places, 0, at);
                candidates_.afterLetters(r, name_);
                if (candidates_.complete(name_)) pending_ = candidates_.starts[name_.size()];
                return;
        }
    }

    void finish(std::vector<std::size_t>& found) { confirm(found); }

private:
    void confirm(std::vector<std::size_t>& found) {
        if (pending_) found.push_back(*pending_);
        pending_.reset();
    }

    const std::string& name_;
    Candidates candidates_;
    Run run_;
    std::optional<std::size_t> pending_;  // the start of a whole name, if nothing joins on
};

enum class EditKind : std::uint8_t { lessThan, reference };
struct Edit {
    std::size_t at;
    EditKind kind;
};

std::string neutralised(std::string_view s, const std::vector<Name>& names, std::size_t* charactersRead) {
    std::vector<LooseName> loose;
    for (const Name& name : names)
        if (name.ours) loose.emplace_back(name);
    std::vector<Edit> edits;
    std::vector<std::size_t> found;
    std::size_t tagFrom = 0, tagTo = 0;  // the last tag neutralised by its "<"
    const auto takeFound = [&] {
        for (std::size_t start : found)
            if (!(start > tagFrom && start < tagTo)) edits.push_back({start, EditKind::reference});
        found.clear();
    };
    std::size_t reads = 0;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        // Without a name of ours only "<" and its look-alikes matter.
        if (loose.empty() && b < 0x80 && b != '<') {
            ++i;
            ++reads;
            continue;
        }
        ++reads;
        std::size_t next = i;
        const Reading& r = TagFold::of(text::decodeUtf8(s, next));
        for (auto& l : loose) l.feed(r, i, found);
        takeFound();
        if (r.kind == Kind::opening) {
            std::size_t end = next;
            if (isTagAfter(s, end, names, reads)) {
                edits.push_back({i, EditKind::lessThan});
                tagFrom = i;
                tagTo = end;
            }
        }
        i = next;
    }
    for (auto& l : loose) l.finish(found);
    takeFound();
    if (charactersRead) *charactersRead = reads;
    if (edits.empty()) return std::string(s);

    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at < b.at; });
    edits.erase(std::unique(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at == b.at; }),
                edits.end());
    std::string out;
    out.reserve(s.size() + edits.size() * 8);
    std::size_t from = 0;
    for (const Edit& e : edits) {
        out.append(s.substr(from, e.at - from));
        std::size_t next = e.at;
        const char32_t c = text::decodeUtf8(s, next);
        if (e.kind == EditKind::lessThan) {
            out += "&lt;";
            // "≮" is "<" with a stroke: the stroke stays, as a combining mark.
            if (c == 0x226E) out += "\u0338";
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            std::string hex;
            for (char32_t v = c; v != 0 || hex.empty(); v >>= 4) hex.insert(hex.begin(), kHex[v & 0xF]);
            out += "&#x" + hex + ";";
        }
        from = next;
    }
    out.append(s.substr(from));
    return out;
}

std::vector<Name> namesOf(std::initializer_list<Tag> tags) {
    std::vector<Name> out;
    for (const Tag& tag : tags) out.push_back(nameOf(tag));
    return out;
}

}  // namespace

std::string neutralise(std::string_view text, std::initializer_list<Tag> tags, std::size_t* charactersRead) {
    return neutralised(text, namesOf(tags), charactersRead);
}

std::string block(Tag tag, std::string_view attributes, std::string_view text, std::initializer_list<Tag> alsoGuarded) {
    std::vector<Name> names = namesOf(alsoGuarded);
    names.insert(names.begin(), nameOf(tag));
    std::string out;
    out.reserve(text.size() + 2 * tag.name.size() + attributes.size() + 8);
    out += '<';
    out += tag.name;
    if (!attributes.empty()) {
        out += ' ';
        out += attributes;
    }
    out += ">\n";
    out += neutralised(text, names, nullptr);
    out += "\n</";
    out += tag.name;
    out += '>';
    return out;
}

}  // namespace brinquell::TagGuard
