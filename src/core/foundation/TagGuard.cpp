#include "foundation/TagGuard.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "foundation/TagFold.h"
#include "foundation/Text.h"

namespace brinquell::TagGuard {

namespace {

using TagFold::Kind;
using TagFold::Reading;

// A name as it is matched: its words with this byte between them.
constexpr char kWordBreak = '\x1F';

// The places in a name up to which a reading of the text stands: bit p stands for the name's
// first p bytes. Names are short, so a set of places is a word.
using Places = std::uint64_t;
constexpr std::size_t kMaxName = sizeof(Places) * 8 - 1;
constexpr std::size_t kMaxNames = 8;

constexpr Places bit(std::size_t p) { return Places{1} << p; }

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

// The candidates for one name. With `kStarts`, each place also keeps where the latest candidate
// that stands there began (for names found without brackets).
template <bool kStarts>
struct Candidates {
    Places places = 0;
    [[no_unique_address]] std::conditional_t<kStarts, std::array<std::size_t, kMaxName + 1>, std::array<char, 0>>
        starts{};

    bool complete(const std::string& name) const { return places >> name.size() & 1; }

    std::size_t start(std::size_t p) const {
        if constexpr (kStarts) return starts[p];
        return 0;
    }

    void reach(Places& next, std::size_t to, std::size_t start) {
        if constexpr (kStarts) {
            if (!(next & bit(to)) || starts[to] < start) starts[to] = start;
        }
        next |= bit(to);
    }

    // A word break may be passed without a separator.
    void passBreaks(const std::string& name) {
        for (std::size_t p = name.find(kWordBreak); p != std::string::npos; p = name.find(kWordBreak, p + 1))
            if (places & bit(p)) reach(places, p + 1, start(p));
    }

    // Calls `at(p)` for every place, from the last: a place is read before a candidate that moves
    // on from an earlier one reaches it.
    template <typename At>
    void forEachPlace(At at) const {
        for (Places rest = places; rest != 0;) {
            const std::size_t p = static_cast<std::size_t>(std::bit_width(rest)) - 1;
            rest &= ~bit(p);
            at(p);
        }
    }

    void afterLetters(const Reading& r, const std::string& name) {
        Places next = 0;
        forEachPlace([&](std::size_t p) {
            for (const std::string& form : r.forms)
                if (name.compare(p, form.size(), form) == 0) reach(next, p + form.size(), start(p));
        });
        places = next;
        passBreaks(name);
    }

    // A run of separators passes a word break; a run of blanks alone may also stand inside a word.
    void afterRun(bool blanksOnly, const std::string& name) {
        Places next = blanksOnly ? places : 0;
        forEachPlace([&](std::size_t p) {
            if (p < name.size() && name[p] == kWordBreak) reach(next, p + 1, start(p));
        });
        places = next;
    }

    void merge(const Candidates& o) {
        for (std::size_t p = 0; p <= kMaxName; ++p)
            if (o.places & bit(p)) reach(places, p, o.start(p));
    }
};

// A run of blanks and separators between two letters: none, blanks, separators or both.
struct Run {
    bool blank = false;
    bool separator = false;
    bool any() const { return blank || separator; }
    void add(Kind k) { (k == Kind::blank ? blank : separator) = true; }
    std::size_t index() const { return (blank ? 1 : 0) + (separator ? 2 : 0); }
    static Run of(std::size_t index) { return {(index & 1) != 0, (index & 2) != 0}; }
    static constexpr std::size_t kCount = 4;
};

// The readings of the text that a matcher follows at once, each in a state of the matcher's. A
// character that may vanish is read both as its kind and as nothing; readings that come to the
// same state merge, so that however many characters read two ways, a matcher follows at most
// one reading per state.
template <typename Path, std::size_t kStates>
class Paths {
public:
    std::size_t size() const { return size_; }
    Path& operator[](std::size_t i) { return items_[i]; }
    const Path* begin() const { return items_.data(); }
    const Path* end() const { return items_.data() + size_; }
    void add(const Path& p) { items_[size_++] = p; }
    // A new reading, as the last one left it: the caller sets it.
    Path& push() { return items_[size_++]; }
    void clear() { size_ = 0; }

    // Drops the readings that ended and merges those in the same state.
    template <typename Merge>
    void settle(Merge merge) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < size_; ++i) {
            if (!items_[i].alive) continue;
            std::size_t j = 0;
            while (j < kept && items_[j].state != items_[i].state) ++j;
            if (j < kept) {
                merge(items_[j], items_[i]);
            } else {
                if (j != i) items_[j] = std::move(items_[i]);
                ++kept;
            }
        }
        size_ = kept;
    }

private:
    // Each reading, its copy read as nothing, and one new reading.
    std::array<Path, 2 * kStates + 1> items_{};
    std::size_t size_ = 0;
};

// Reads tags, as the header says, from each character that reads as "<". A reading stands before
// the name (only blanks, slashes and characters shown as nothing so far) or in it, after a run of
// blanks and separators.
class TagReadings {
public:
    explicit TagReadings(const std::vector<Name>& names) : names_(names) {}

    bool active() const { return paths_.size() > 0; }

    // A tag found: the earliest and the latest "<" it may have begun at, and where it ended.
    struct Found {
        std::size_t first, last, to;
    };

    // The character at `at` read as `r`; `found` gets each tag that ended before it.
    void feed(const Reading& r, std::size_t at, std::vector<Found>& found) {
        const std::size_t n = paths_.size();
        if (n == 0 && r.kind != Kind::opening) return;
        // Most of the time there is one reading, and it goes on as it is or ends.
        if (n == 1 && !r.vanishes && r.kind != Kind::opening) {
            step(paths_[0], r, at, found);
            if (!paths_[0].alive) paths_.clear();
            return;
        }
        if (r.vanishes)
            for (std::size_t i = 0; i < n; ++i) paths_.add(paths_[i]);
        for (std::size_t i = 0; i < n; ++i)
            // A tag found is neutralised in every reading.
            if (step(paths_[i], r, at, found) && r.vanishes) paths_[n + i].alive = false;
        if (r.kind == Kind::opening) {
            Path& fresh = paths_.push();
            fresh.alive = true;
            fresh.state = kBefore;
            fresh.first = fresh.last = at;
            for (std::size_t i = 0; i < names_.size(); ++i) fresh.names[i].places = 0;
        }
        paths_.settle([this](Path& into, const Path& from) {
            into.first = std::min(into.first, from.first);
            into.last = std::max(into.last, from.last);
            for (std::size_t i = 0; i < names_.size(); ++i) into.names[i].merge(from.names[i]);
        });
    }

    void finish(std::size_t end, std::vector<Found>& found) {
        for (const Path& p : paths_)
            if (complete(p)) found.push_back({p.first, p.last, end});
        paths_.clear();
    }

private:
    static constexpr std::size_t kBefore = 0;  // before the name
    static constexpr std::size_t kIn = 1;      // in the name: kIn + the index of the run since its last letter

    struct Path {
        bool alive = false;
        std::size_t state = kBefore;
        std::size_t first = 0, last = 0;  // the earliest and the latest "<" it may have begun at
        std::array<Candidates<false>, kMaxNames> names{};
    };

    bool complete(const Path& p) const {
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (p.names[i].complete(names_[i].text)) return true;
        return false;
    }

    // Ends `p` at `at`; whether it was a tag.
    bool end(Path& p, std::size_t at, std::vector<Found>& found) const {
        p.alive = false;
        if (!complete(p)) return false;
        found.push_back({p.first, p.last, at});
        return true;
    }

    // `p` after the character at `at` read as its kind; whether a tag ended there.
    bool step(Path& p, const Reading& r, std::size_t at, std::vector<Found>& found) const {
        switch (r.kind) {
            case Kind::nothing: return false;
            // A bracket ends the tag; a new one begins at a "<".
            case Kind::opening:
            case Kind::closing: return end(p, at, found);
            case Kind::slash:
            case Kind::blank:
            case Kind::separator:
                if (p.state == kBefore) {
                    // Before the name only blanks and slashes: "<!-- name" is a comment, not a tag.
                    if (r.kind == Kind::separator) p.alive = false;
                } else {
                    Run run = Run::of(p.state - kIn);
                    run.add(r.kind == Kind::blank ? Kind::blank : Kind::separator);
                    p.state = kIn + run.index();
                }
                return false;
            case Kind::letters: {
                if (p.state == kBefore) {
                    for (std::size_t i = 0; i < names_.size(); ++i) p.names[i].places = 1;
                } else if (const Run run = Run::of(p.state - kIn); run.any()) {
                    // A blank after the whole name: what follows are attributes.
                    if (run.blank && complete(p)) return end(p, at, found);
                    for (std::size_t i = 0; i < names_.size(); ++i) p.names[i].afterRun(!run.separator, names_[i].text);
                }
                p.state = kIn;
                bool any = false;
                for (std::size_t i = 0; i < names_.size(); ++i) {
                    p.names[i].afterLetters(r, names_[i].text);
                    any = any || p.names[i].places != 0;
                }
                p.alive = any;
                return false;
            }
        }
        return false;
    }

    const std::vector<Name>& names_;
    Paths<Path, kIn + Run::kCount> paths_;
};

// Finds a name of ours wherever it stands as a word of its own: fed every character once, it
// reports where each such name began. A reading's state is the run of blanks and separators
// since the last letter.
class LooseName {
public:
    explicit LooseName(const Name& name) : name_(name.text) { paths_.add(Path{true, 0, {}, {}}); }

    // The character at `at` read as `r`; `found` gets the start of each name that ended before.
    void feed(const Reading& r, std::size_t at, std::vector<std::size_t>& found) {
        if (r.kind == Kind::nothing) return;
        const std::size_t n = paths_.size();
        // Most of the time there is one reading, and it goes on as it is.
        if (n == 1 && !r.vanishes) {
            step(paths_[0], r, at, found);
            return;
        }
        if (r.vanishes)
            for (std::size_t i = 0; i < n; ++i) paths_.add(paths_[i]);
        for (std::size_t i = 0; i < n; ++i) step(paths_[i], r, at, found);
        paths_.settle([](Path& into, const Path& from) {
            into.candidates.merge(from.candidates);
            for (std::size_t p : from.pending)
                if (std::find(into.pending.begin(), into.pending.end(), p) == into.pending.end())
                    into.pending.push_back(p);
        });
    }

    void finish(std::vector<std::size_t>& found) {
        for (std::size_t i = 0; i < paths_.size(); ++i) confirm(paths_[i], found);
    }

private:
    struct Path {
        bool alive = false;
        std::size_t state = 0;  // the index of the run since the last letter
        Candidates<true> candidates;
        std::vector<std::size_t> pending;  // the starts of whole names, if nothing joins on
    };

    static void confirm(Path& p, std::vector<std::size_t>& found) {
        found.insert(found.end(), p.pending.begin(), p.pending.end());
        p.pending.clear();
    }

    void step(Path& p, const Reading& r, std::size_t at, std::vector<std::size_t>& found) {
        Run run = Run::of(p.state);
        switch (r.kind) {
            case Kind::nothing: return;
            case Kind::opening:
            case Kind::closing:
            case Kind::slash:
                confirm(p, found);
                p.candidates.places = 0;
                p.state = 0;
                return;
            case Kind::blank:
                confirm(p, found);
                run.add(Kind::blank);
                p.state = run.index();
                return;
            case Kind::separator:
                run.add(Kind::separator);
                p.state = run.index();
                return;
            case Kind::letters:
                // The name goes on into a longer word ("brinquell_database", "brinquell_data-2").
                p.pending.clear();
                if (run.any()) p.candidates.afterRun(!run.separator, name_);
                p.state = 0;
                p.candidates.reach(p.candidates.places, 0, at);
                p.candidates.afterLetters(r, name_);
                if (p.candidates.complete(name_)) p.pending.push_back(p.candidates.start(name_.size()));
                return;
        }
    }

    const std::string& name_;
    Paths<Path, Run::kCount> paths_;
};

enum class EditKind : std::uint8_t { lessThan, reference };
struct Edit {
    std::size_t at;
    EditKind kind;
};

std::string neutralised(std::string_view s, const std::vector<Name>& names, std::size_t* charactersRead) {
    TagReadings tags(names);
    std::vector<LooseName> loose;
    for (const Name& name : names)
        if (name.ours) loose.emplace_back(name);
    std::vector<TagReadings::Found> found;
    std::vector<std::size_t> foundLoose;
    std::size_t reads = 0;
    text::forEachCodePoint(s, [&](text::CodePointAt c) {
        ++reads;
        // Outside a tag and without a name of ours only "<" and its look-alikes matter.
        if (c.ascii() && c.codePoint != '<' && loose.empty() && !tags.active()) return;
        const Reading& r = TagFold::of(c.codePoint);
        tags.feed(r, c.start, found);
        for (auto& l : loose) l.feed(r, c.start, foundLoose);
    });
    tags.finish(s.size(), found);
    for (auto& l : loose) l.finish(foundLoose);
    if (charactersRead) *charactersRead = reads;

    std::vector<Edit> edits;
    for (const auto& f : found) {
        // The latest "<" is neutralised too: the text it leaves stands between every earlier
        // one and the name.
        edits.push_back({f.first, EditKind::lessThan});
        edits.push_back({f.last, EditKind::lessThan});
    }
    // A name of ours inside a tag that is neutralised by its "<" stays as it is: by the tags in
    // the order they began, the furthest any that began before the name reaches.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::size_t> reach(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) reach[i] = std::max(found[i].to, i > 0 ? reach[i - 1] : 0);
    for (std::size_t start : foundLoose) {
        const auto before = std::partition_point(found.begin(), found.end(),
                                                 [start](const auto& f) { return f.first < start; });
        if (before == found.begin() || reach[before - found.begin() - 1] <= start)
            edits.push_back({start, EditKind::reference});
    }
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
    if (tags.size() > kMaxNames) throw std::length_error("too many tag names");
    std::vector<Name> out;
    for (const Tag& tag : tags) out.push_back(nameOf(tag));
    return out;
}

}  // namespace

std::string neutralise(std::string_view text, std::initializer_list<Tag> tags, std::size_t* charactersRead) {
    return neutralised(text, namesOf(tags), charactersRead);
}

std::string block(Tag tag, std::string_view attributes, std::string_view text, std::initializer_list<Tag> alsoGuarded) {
    if (alsoGuarded.size() + 1 > kMaxNames) throw std::length_error("too many tag names");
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
