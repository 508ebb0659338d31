/*
 * Collects Markdown files from "werkstatt/uebergabe" folders up to three levels below a root, and
 * resolves mentions of such files in a prompt to paths that exist on disk. For a mention, control
 * runs from mentionTexts, which cuts path texts out of the prompt, through directCandidate and the
 * caller's list of known files to an existence check, and ends in standardized, whose result is
 * used to drop duplicates. The other functions pull session prefixes out of a text, cut its head
 * and read a file up to a size limit. The functions share no changing state, and a folder or file
 * that cannot be opened gives an empty or shorter result.
 */
#include "sessions/HandoverFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <system_error>

#include "foundation/Files.h"
#include "foundation/Text.h"

namespace fs = std::filesystem;

namespace brinquell::HandoverFiles {

namespace {

constexpr std::array<std::string_view, 6> kSkipNames = {"app", "web", "backups", "daten", "aufnahmen", "docs"};
constexpr std::string_view kFolderMark = "werkstatt/uebergabe/";

// stat follows links, so a handover folder that is itself a link counts, although subdirs does not
// walk into linked folders.
bool isFolder(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// True for an entry of any kind, folders included; a link whose target is gone counts as absent.
bool entryExists(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0;
}

void check(const fs::path& dir, std::vector<fs::path>& folders) {
    fs::path candidate = dir / "werkstatt" / "uebergabe";
    if (isFolder(candidate)) folders.push_back(std::move(candidate));
}

// The non-hidden folders directly in `dir`. A link to a folder is not entered: the walk looks
// at what is really below the root.
std::vector<fs::path> subdirs(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) return out;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const fs::path& p = it->path();
        std::string name = p.filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code typeError;
        // is_directory follows links, so the separate is_symlink test is what keeps linked folders
        // out.
        if (it->is_directory(typeError) && !it->is_symlink(typeError) && !typeError) out.push_back(p);
    }
    return out;
}

bool isSkipName(const fs::path& dir) {
    std::string name = dir.filename().string();
    return std::find(kSkipNames.begin(), kSkipNames.end(), name) != kSkipNames.end();
}

bool excludedFromMention(char32_t c) {
    switch (c) {
        case U'\u201E': case U'\u201C': case U'"': case U'\'': case U'`':
        case U'(': case U')': case U'<': case U'>':
            return true;
        default:
            return text::isWhitespaceChar(c) || text::isNewlineChar(c);
    }
}

// Expects a non-empty mention, as front() needs one; mentionTexts yields no shorter text than the
// folder mark, one character and ".md". A relative mention without a cwd gives nothing, which
// leaves only the search by file name.
std::optional<fs::path> directCandidate(const std::string& mention, const std::optional<std::string>& cwd) {
    if (mention.front() == '/') return fs::path(mention);
    if (mention.front() == '~') {
        // Only "~" itself stands for the home folder; "~name/…" is kept as written.
        if (mention.size() >= 2 && mention[1] == '/') return files::expandTilde(mention);
        return fs::path(mention);
    }
    if (cwd) return fs::path(*cwd) / mention;
    return std::nullopt;
}

// Drops a UTF-8 sequence cut off at the end of a capped read.
void dropCutSequence(std::string& s) {
    std::size_t i = s.size();
    std::size_t back = 0;
    // Steps back over continuation bytes to the lead byte, whose value tells how long the sequence
    // should be. With E2 82 at the end, back is 1 and need is 3, so both bytes go; a complete C3
    // BC has need 2 and stays.
    while (i > 0 && back < 4 && (static_cast<unsigned char>(s[i - 1]) & 0xC0) == 0x80) {
        --i;
        ++back;
    }
    if (i == 0) return;
    auto lead = static_cast<unsigned char>(s[i - 1]);
    std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (need > back + 1) s.resize(i - 1);
}

}  // namespace

// Works on the path's text alone and resolves no links: "/a/./b/../c/" becomes "/a/c". Without the
// trailing slash, two spellings of one path compare equal.
fs::path standardized(const fs::path& p) {
    std::error_code ec;
    fs::path abs = p.is_absolute() ? p : fs::absolute(p, ec);
    if (ec) abs = p;
    fs::path normal = abs.lexically_normal();
    std::string s = normal.native();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return fs::path(s);
}

std::vector<fs::path> all() { return all(files::homeDirectory() / "Claude"); }

std::vector<fs::path> all(const fs::path& root) {
    std::vector<fs::path> folders;
    check(root, folders);
    // The skip names apply to the second level only, and such a folder is still checked itself
    // before its subfolders are passed over.
    for (const auto& d1 : subdirs(root)) {
        check(d1, folders);
        for (const auto& d2 : subdirs(d1)) {
            check(d2, folders);
            // Project folders that hold apps, data or recordings are deep and never hold
            // handovers further down.
            if (isSkipName(d2)) continue;
            for (const auto& d3 : subdirs(d2)) check(d3, folders);
        }
    }

    std::vector<fs::path> result;
    for (const auto& folder : folders) {
        std::error_code ec;
        fs::directory_iterator it(folder, ec);
        if (ec) continue;
        for (; it != fs::directory_iterator(); it.increment(ec)) {
            if (ec) break;
            if (it->path().extension() == ".md") result.push_back(it->path());
        }
    }
    // Directory iteration has no defined order; sorting by the path's bytes makes the result
    // repeatable.
    std::sort(result.begin(), result.end(),
              [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
    return result;
}

std::vector<std::string> localPrefixes(std::string_view text) {
    constexpr std::string_view marker = "local_";
    std::vector<std::string> out;
    std::size_t pos = 0;
    while ((pos = text.find(marker, pos)) != std::string_view::npos) {
        std::size_t start = pos + marker.size();
        // The length test comes first so that the loop never reads past the end. Upper-case digits
        // do not count: "local_1a2b3c4d-9" gives "1a2b3c4d", "local_1A2B3C4D" nothing.
        bool hex = start + 8 <= text.size();
        for (std::size_t i = 0; hex && i < 8; ++i) {
            char c = text[start + i];
            hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        }
        if (!hex) {
            ++pos;
            continue;
        }
        std::string prefix(text.substr(start, 8));
        if (std::find(out.begin(), out.end(), prefix) == out.end()) out.push_back(std::move(prefix));
        pos = start + 8;
    }
    return out;
}

std::vector<std::string> mentionTexts(std::string_view prompt) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < prompt.size()) {
        // One run of characters that may belong to a mention.
        std::size_t next = pos;
        // decodeUtf8 moves `next` past the character; both loops rely on that to advance.
        char32_t c = text::decodeUtf8(prompt, next);
        if (excludedFromMention(c)) {
            pos = next;
            continue;
        }
        std::size_t runEnd = next;
        while (runEnd < prompt.size()) {
            std::size_t after = runEnd;
            if (excludedFromMention(text::decodeUtf8(prompt, after))) break;
            runEnd = after;
        }
        // Every search stays inside the run, so the scan is linear in the prompt's length.
        std::string_view run = prompt.substr(pos, runEnd - pos);

        // Within the run a match starts at the left-most place it can; the folder mark is the
        // last one that still has ".md" at least one character after it, and the end is the
        // first ".md" after that mark (what a greedy prefix and a lazy name give).
        std::size_t segment = 0;
        while (segment < run.size()) {
            std::size_t lastMd = run.rfind(".md");
            // Also guards the subtraction in the next step: the mark has 20 bytes, so lastMd is at
            // least 21 here and cannot wrap below zero.
            if (lastMd == std::string_view::npos || lastMd < segment + kFolderMark.size() + 1) break;
            std::size_t mark = run.rfind(kFolderMark, lastMd - kFolderMark.size() - 1);
            if (mark == std::string_view::npos || mark < segment) break;
            // This find cannot fail, as lastMd itself lies at or after its starting point. In
            // "a/werkstatt/uebergabe/x.md," the mark is at 2 and ".md" at 23, so end is 26 and the
            // comma is left out. A run yields at most one text, since the next round finds the
            // same mark, now before `segment`.
            std::size_t end = run.find(".md", mark + kFolderMark.size() + 1) + 3;
            out.emplace_back(run.substr(segment, end - segment));
            segment = end;
        }
        pos = runEnd;
    }
    return out;
}

// The path as written is tried first, then known files of the same name in the order of `known`.
// Each mention adds at most one path, and one without an existing candidate is dropped.
std::vector<fs::path> mentioned(std::string_view prompt, const std::optional<std::string>& cwd,
                                const std::vector<fs::path>& known) {
    std::vector<fs::path> result;
    for (const std::string& mention : mentionTexts(prompt)) {
        std::vector<fs::path> candidates;
        if (auto direct = directCandidate(mention, cwd)) candidates.push_back(std::move(*direct));
        std::string_view name = mention;
        if (auto slash = name.rfind('/'); slash != std::string_view::npos) name = name.substr(slash + 1);
        for (const auto& file : known)
            if (file.filename().native() == name) candidates.push_back(file);

        for (const auto& candidate : candidates) {
            if (!entryExists(candidate)) continue;
            fs::path found = standardized(candidate);
            if (std::find(result.begin(), result.end(), found) == result.end()) result.push_back(std::move(found));
            // Stops even when the path was already in the result; otherwise a repeated mention
            // would go on to another file of the same name.
            break;
        }
    }
    return result;
}

// Returns the lines before the first "## " heading, at most 15. A "### " line does not end the
// head, and a text that opens with "## " gives an empty one.
std::string head(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (lines.size() < 15) {
        std::size_t lf = text.find('\n', start);
        std::string_view line = text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
        if (text::startsWith(line, "## ")) break;
        lines.emplace_back(line);
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    return text::join(lines, "\n");
}

std::string read(const fs::path& file) {
    auto in = files::InputFile::open(file);
    if (!in) return {};
    auto bytes = in->readFrom(0, maxTextBytes);
    if (!bytes) return {};
    // A full-length read may have split a character. The cut must happen before the UTF-8 check,
    // which would otherwise reject the whole text for its last bytes.
    if (bytes->size() == maxTextBytes) dropCutSequence(*bytes);
    if (!text::isValidUtf8(*bytes)) return {};
    return std::move(*bytes);
}

}  // namespace brinquell::HandoverFiles
