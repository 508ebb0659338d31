/*
 * Joins desktop-app records, live session files and the archive's manifest and cache files into
 * one index, then resolves typed ids and loads conversations through it. The constructor fills the
 * maps in a fixed order, because the live files decide which archive entries count. Later a
 * session key leads to its CLI ids, and each CLI id to a live file, a cache file or a raw copy,
 * whose messages are merged by date. What the constructor filled is read without the lock; lock_
 * guards what later calls add, such as loaded conversations, raw sizes and the list of files
 * passed over.
 */
#include "sessions/SessionIndex.h"

#include <sys/stat.h>
#include <utf8proc.h>

#include <algorithm>
#include <unordered_set>

#include "archive/RawArchive.h"
#include "foundation/Files.h"
#include "foundation/JsonRead.h"
#include "foundation/Text.h"
#include "model/Library.h"
#include "platform/AppPaths.h"
#include "platform/SettingsFile.h"

namespace brinquell {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kAppPrefix = "local_";
constexpr std::string_view kCliPrefix = "cli:";
constexpr std::size_t kAppPrefixLength = 6;   // "local_"
constexpr std::size_t kShortPrefixLength = 8; // the hexadecimal digits that name an app session
constexpr std::size_t kMinimumIdLength = 4;
constexpr std::size_t kAmbiguousLines = 10;

// A path handed to the system as a C string ends at its first NUL, so an id holding one would name
// a different file.
bool holdsNul(std::string_view s) { return s.find('\0') != std::string_view::npos; }

std::optional<Date> millisecondsDate(json::element record, std::string_view key) {
    auto value = json::get(record, key);
    if (!value) return std::nullopt;
    auto number = json::asNumber(*value);
    if (!number) return std::nullopt;
    // Dividing by 1000.0 keeps the fraction: 1500 becomes 1.5 seconds.
    return Date::fromUnix(*number / 1000.0);
}

// One desktop-app record; nothing when it has no string "sessionId".
std::optional<AppSession> readRecord(const fs::path& file) {
    // Regular files only, and never more than a record can sensibly hold.
    constexpr std::size_t maxRecordBytes = std::size_t{64} << 20;
    auto bytes = files::readOutside(file, maxRecordBytes);
    if (!bytes) return std::nullopt;
    auto& parser = json::threadParser();
    json::element root;
    if (json::parse(parser, *bytes, root) || !root.is_object()) return std::nullopt;
    auto sessionId = json::getString(root, "sessionId");
    if (!sessionId) return std::nullopt;

    AppSession session;
    session.localId = std::string(*sessionId);
    // A CLI id names a file; one holding a NUL character can name none.
    auto addCli = [&](std::string_view id) {
        if (holdsNul(id)) return;
        if (std::find(session.cliIds.begin(), session.cliIds.end(), id) == session.cliIds.end())
            session.cliIds.emplace_back(id);
    };
    if (auto prior = json::getArray(root, "priorCliSessionIds")) {
        // The earlier ids are taken all together or not at all: one item that is not a string
        // drops the whole list.
        bool allStrings = true;
        for (auto item : *prior) allStrings = allStrings && item.is_string();
        if (allStrings) {
            for (auto item : *prior) {
                std::string_view id = item.get_string().value();
                if (!holdsNul(id)) session.cliIds.emplace_back(id);
            }
        }
    }
    // The current id goes last, behind the earlier ones, and is not added twice: earlier ids a and
    // b with current id b give a, b.
    if (auto current = json::getString(root, "cliSessionId")) addCli(*current);
    if (auto title = json::getString(root, "title")) session.title = std::string(*title);
    if (auto archived = json::getBool(root, "isArchived")) session.isArchived = *archived;
    if (auto cwd = json::getString(root, "cwd")) session.cwd = std::string(*cwd);
    session.created = millisecondsDate(root, "createdAt");
    session.lastActivity = millisecondsDate(root, "lastActivityAt");
    if (auto spawned = json::get(root, "spawnedFrom"); spawned && spawned->is_object()) {
        if (auto id = json::getString(*spawned, "sessionId")) session.spawnedFrom = std::string(*id);
    }
    if (auto forked = json::getString(root, "forkedFromSessionId")) session.forkedFrom = std::string(*forked);
    return session;
}

// Entries of a folder, whatever they are, hidden ones included; nothing when it cannot be listed.
std::vector<fs::path> listFolder(const fs::path& dir) {
    std::vector<fs::path> entries;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) return entries;
    // The increment with an error code does not throw; a failure part way ends the walk and keeps
    // the entries found so far.
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        entries.push_back(it->path());
    }
    return entries;
}

// ASCII letters are mapped directly, other code points one at a time through utf8proc. A mapped
// character may take a different number of bytes, so the result can differ in length from the
// input.
std::string lowercased(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    while (pos < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[pos]);
        if (c < 0x80) {
            out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            ++pos;
            continue;
        }
        std::size_t start = pos;
        char32_t cp = text::decodeUtf8(s, pos);
        // A genuine U+FFFD takes three bytes in UTF-8. An advance of only one byte therefore shows
        // that the decoder met an invalid byte and not that character.
        if (cp == 0xFFFD && pos == start + 1) {
            out += s[start];   // an invalid byte stays as it is
            continue;
        }
        text::appendUtf8(out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(cp))));
    }
    return out;
}

// Trims "…" and "." from both ends.
std::string_view trimEllipses(std::string_view s) {
    static constexpr std::string_view ellipsis = "\xE2\x80\xA6";
    // Each pass removes one mark from one end, so mixed runs go as well: "…ab12.…" ends as "ab12".
    // The result is a view into the argument and must not outlive it.
    while (true) {
        if (text::startsWith(s, ellipsis)) s.remove_prefix(ellipsis.size());
        else if (text::startsWith(s, ".")) s.remove_prefix(1);
        else if (text::endsWith(s, ellipsis)) s.remove_suffix(ellipsis.size());
        else if (text::endsWith(s, ".")) s.remove_suffix(1);
        else return s;
    }
}

// Cuts six characters without checking what they are, so it suits keys of app sessions. A key of
// six characters or fewer gives an empty view.
std::string_view afterAppPrefix(std::string_view key) {
    return key.size() > kAppPrefixLength ? key.substr(kAppPrefixLength) : std::string_view();
}

}  // namespace

// A bottom-up merge sort: a merge takes from the right run only when that message goes before
// the left one, so every message is kept exactly once whatever the dates say.
void SessionIndex::orderByDate(std::vector<ChatMessage>& messages) {
    // A message without a date is neither before nor after another. That is no strict weak
    // ordering, which the standard sort functions require, hence the merge written out here.
    auto before = [](const ChatMessage& a, const ChatMessage& b) {
        return a.date && b.date && *a.date < *b.date;
    };
    std::size_t n = messages.size();
    if (n < 2) return;
    std::vector<ChatMessage> buffer(n);
    std::vector<ChatMessage>* from = &messages;
    std::vector<ChatMessage>* to = &buffer;
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            // Both bounds are clamped to n, so a last run without a partner is merely moved
            // across: with n = 5 and width = 2, lo = 4 gives mid = hi = 5.
            std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            std::size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                // On equal or missing dates the left message goes first, which keeps the given
                // order. Dates 5, none, 3 become 3, 5, none: the first pass leaves them alone, the
                // second puts 3 before 5.
                if (before((*from)[j], (*from)[i])) (*to)[k++] = std::move((*from)[j++]);
                else (*to)[k++] = std::move((*from)[i++]);
            }
            while (i < mid) (*to)[k++] = std::move((*from)[i++]);
            while (j < hi) (*to)[k++] = std::move((*from)[j++]);
        }
        std::swap(from, to);
    }
    // After each pass `from` points at the merged result. After an odd number of passes that is
    // the buffer, so two messages (one pass) are moved back, while three (two passes) already lie
    // in place.
    if (from != &messages) messages = std::move(*from);
}

namespace {

using Why = SessionIndex::PassedOver::Why;

Why whyOf(files::ReadFailure failure) {
    switch (failure) {
        case files::ReadFailure::missing: return Why::missing;
        case files::ReadFailure::notAFile: return Why::notAFile;
        case files::ReadFailure::tooLarge: return Why::tooLarge;
        // Leaves the switch for the common return below, which also answers for a value outside
        // the listed ones.
        case files::ReadFailure::unreadable: break;
    }
    return Why::unreadable;
}

// The cache file of `conversationId`, when it holds that conversation: a link in its place is
// not followed, and another conversation copied over it is not this one. Never more than
// `limit` bytes are read. Nothing, and in `why` the reason, when it gives none.
std::optional<Conversation> decodeCacheFile(const fs::path& file, std::string_view conversationId, std::uint64_t limit,
                                            Why& why) {
    files::ReadFailure failure = files::ReadFailure::missing;
    // The limit has 64 bits; the minimum with SIZE_MAX keeps it from wrapping where size_t is
    // narrower.
    auto bytes = files::readAll(file, static_cast<std::size_t>(std::min<std::uint64_t>(limit, SIZE_MAX)),
                                files::Links::refuse, &failure);
    if (!bytes) {
        why = whyOf(failure);
        return std::nullopt;
    }
    std::optional<Conversation> conversation;
    try {
        conversation = decodeConversation(*bytes);
    } catch (const std::bad_alloc&) {
        // Running out of memory while decoding counts against this one file, so the caller can go
        // on to another source.
        why = Why::unreadable;
        return std::nullopt;
    }
    if (!conversation) why = Why::undecodable;
    else if (conversation->id != conversationId) why = Why::otherSession;
    else return conversation;
    return std::nullopt;
}

// A negative size means unknown and leaves no entry. Sizes 10, 30 and 20 for one session leave 30,
// so the read limit derived from it follows the largest known size.
void keepLargest(std::map<std::string, std::int64_t>& sizes, const std::string& cli, std::int64_t size) {
    if (size < 0) return;
    auto [it, isNew] = sizes.try_emplace(cli, size);
    if (!isNew) it->second = std::max(it->second, size);
}

}  // namespace

SessionIndex::Paths SessionIndex::Paths::standard() {
    Paths paths;
    paths.appSessionsRoot = SettingsFile::configHome() / "Claude" / "claude-code-sessions";
    paths.projectsRoot = AppPaths::defaultCodeRoot();
    paths.cacheDir = AppPaths::subdir(AppPaths::kCodeArchive);
    return paths;
}

SessionIndex::SessionIndex() : SessionIndex(Paths::standard()) {}

SessionIndex::SessionIndex(const Paths& paths) : cacheDir(paths.cacheDir) {
    // Records lie exactly three levels below the root: root / any / any / local_*.json.
    for (const auto& first : listFolder(paths.appSessionsRoot)) {
        for (const auto& second : listFolder(first)) {
            for (const auto& file : listFolder(second)) {
                std::string name = file.filename().string();
                if (!text::startsWith(name, kAppPrefix) || file.extension() != ".json") continue;
                // The key is looked up before the assignment moves the record's content, so
                // localId is still whole when it is read. A later record with the same id replaces
                // the earlier one.
                if (auto session = readRecord(file)) sessions[session->localId] = std::move(*session);
            }
        }
    }
    for (const auto& [key, session] : sessions) {
        // When several app sessions list the same CLI id, the one visited last owns it.
        for (const auto& cli : session.cliIds) byCli[cli] = key;
        // Several sessions can share the same first eight characters, so each prefix holds a list
        // of keys.
        byPrefix[std::string(afterAppPrefix(key).substr(0, kShortPrefixLength))].push_back(key);
    }

    for (auto& file : ClaudeCodeImporter::listSessionFiles(paths.projectsRoot)) {
        std::string cli = file.url.stem().string();
        auto it = live.find(cli);
        // The same file name can turn up more than once. The larger file wins, and with equal
        // sizes the first one found stays.
        if (it == live.end()) live.emplace(std::move(cli), std::move(file));
        else if (it->second.size < file.size) it->second = std::move(file);
    }

    // A manifest that cannot be used is passed over, never the sessions it lists: what of it
    // still decodes stands, and every session whose cache file is there is found by its name.
    files::ReadFailure why = files::ReadFailure::missing;
    const fs::path manifestFile = CodeArchive::manifestPath(cacheDir);
    bool manifestWhole = true;
    if (auto bytes = files::readAll(manifestFile, files::ownFileLimit(), files::Links::refuse, &why)) {
        if (auto decoded = CodeArchive::decodeManifest(*bytes)) {
            manifest = std::move(*decoded);
        } else {
            manifest = CodeArchive::salvageManifest(*bytes);
            notePassedOver(manifestFile, PassedOver::Why::undecodable);
            manifestWhole = false;
        }
    } else if (why != files::ReadFailure::missing) {
        notePassedOver(manifestFile, whyOf(why));
        manifestWhole = false;
    }

    // Live files are recorded first, because the manifest loop skips entries whose path or CLI id
    // is already live.
    std::unordered_set<std::string> livePaths;
    for (const auto& [cli, file] : live) {
        livePaths.insert(file.url.string());
        keepLargest(sessionBytes_, cli, file.size);
    }
    for (const auto& [path, entry] : manifest) {
        // A session file's conversation is named after the file, whatever the entry says.
        const std::string own = Library::conversationIdForSessionFile(path);
        // Drops the five characters of "code:", so "code:ab12" gives "ab12".
        std::string cli = own.substr(5);
        // Noted before the skips below, so that the size the manifest records for a live session
        // can raise its limit too.
        keepLargest(sessionBytes_, cli, entry.size);
        if (cli.empty() || livePaths.count(path) || holdsNul(cli) || live.count(cli)) continue;
        // An entry that names another conversation or none stands for its own session while that
        // session's cache file is there: a wrong id must not hide it.
        if (entry.conversationId != own) {
            struct stat st {};
            // lstat looks at the directory entry itself, so only its presence counts here,
            // whatever it is. Whether it can be used shows when it is read.
            if (::lstat(cacheFile(own).c_str(), &st) != 0) continue;
        }
        // The first path listed for a CLI id stays. This has to come before the insertion below,
        // which moves `cli` away.
        archivedPaths_.try_emplace(cli, path);
        archivedCli.insert(std::move(cli));
    }
    // With a damaged or unreadable manifest, the names in the cache folder stand in for its
    // missing entries. Links and folders are left out.
    if (!manifestWhole) {
        for (const auto& file : listFolder(cacheDir)) {
            const std::string name = file.filename().string();
            struct stat st {};
            if (!text::startsWith(name, "code_") || !text::endsWith(name, ".json") || ::lstat(file.c_str(), &st) != 0 ||
                !S_ISREG(st.st_mode))
                continue;
            // Prefix and suffix have five characters each and cannot overlap, so the length is
            // never below ten and the subtraction cannot wrap. "code_ab12.json" has 14 characters,
            // which gives the four of "ab12".
            std::string cli = name.substr(5, name.size() - 10);
            if (!cli.empty() && !live.count(cli)) archivedCli.insert(std::move(cli));
        }
    }
}

// The byte limit for reading a session's cache file, derived from the largest known size of its
// session file. Sizes from live files and the manifest come first; the raw backup's manifest is
// loaded only when a CLI id is in neither. A size of -1 stands for unknown.
std::uint64_t SessionIndex::cacheLimit(const std::string& cli) {
    if (auto it = sessionBytes_.find(cli); it != sessionBytes_.end()) return CodeArchive::cacheByteLimit(it->second);
    {
        std::lock_guard guard(lock_);
        if (rawSessionBytes_) {
            auto it = rawSessionBytes_->find(cli);
            return CodeArchive::cacheByteLimit(it != rawSessionBytes_->end() ? it->second : -1);
        }
    }
    // The raw manifest is read without holding the lock, so other threads are not held up. Two
    // threads may both read it; the first to store its map wins, and both answer from that one.
    std::map<std::string, std::int64_t> sizes;
    for (const auto& [key, e] : RawArchive::loadManifest(cacheDir / "raw"))
        keepLargest(sizes, fs::path(e.source).stem().string(), e.size);
    std::lock_guard guard(lock_);
    if (!rawSessionBytes_) rawSessionBytes_ = std::move(sizes);
    auto it = rawSessionBytes_->find(cli);
    return CodeArchive::cacheByteLimit(it != rawSessionBytes_->end() ? it->second : -1);
}

void SessionIndex::notePassedOver(const fs::path& file, PassedOver::Why why, PassedOver::Instead instead,
                                  const fs::path& readInstead, const std::string& session) {
    // Takes the lock itself, so callers must not hold it.
    std::lock_guard guard(lock_);
    // One entry per file: the first reason noted stands, however often the file is met again.
    for (const auto& p : passedOver_)
        if (p.file == file) return;
    passedOver_.push_back({file, why, instead, readInstead, session});
}

std::vector<SessionIndex::PassedOver> SessionIndex::passedOver() {
    std::vector<PassedOver> all;
    {
        std::lock_guard guard(lock_);
        all = passedOver_;
    }
    // Files are noted in the order in which they happened to be loaded; sorting by path makes the
    // list independent of that.
    std::sort(all.begin(), all.end(), [](const PassedOver& a, const PassedOver& b) { return a.file < b.file; });
    return all;
}

// Looks for a readable raw copy of the session. Paths are tried in order until one yields a
// conversation. Damaged copies met on the way are returned even when a later one succeeds, so that
// conversation() can report them.
CodeArchive::RawRead SessionIndex::rawCopy(const std::string& cli) {
    const std::string id = "code:" + cli;
    // The session file the manifest names, then every file of that name the raw backup copied.
    std::vector<std::string> paths;
    if (auto it = archivedPaths_.find(cli); it != archivedPaths_.end()) paths.push_back(it->second);
    const std::string fileName = cli + ".jsonl";
    bool damaged = false;
    for (const auto& [key, e] : RawArchive::loadManifest(cacheDir / "raw", &damaged))
        if (fs::path(e.source).filename() == fileName && std::find(paths.begin(), paths.end(), e.source) == paths.end())
            paths.push_back(e.source);
    // Its copies are still looked for by their standard names.
    if (damaged) notePassedOver(cacheDir / "raw" / std::string(RawArchive::manifestName), Why::undecodable);
    auto known = sessionBytes_.find(cli);
    const std::int64_t bytes = known != sessionBytes_.end() ? known->second : -1;
    CodeArchive::RawRead result;
    for (const auto& path : paths) {
        auto read = CodeArchive::readRawCopy(cacheDir, path, id, bytes, std::nullopt);
        result.damaged.insert(result.damaged.end(), read.damaged.begin(), read.damaged.end());
        if (read.conversation) {
            result.conversation = std::move(read.conversation);
            result.copy = std::move(read.copy);
            break;
        }
    }
    return result;
}

// The way from a CLI id to a session key: the owning app session's key, or the id behind "cli:"
// when no app session lists it, such as "cli:ab12". cliIds() leads back.
std::string SessionIndex::key(std::string_view cli) const {
    auto it = byCli.find(std::string(cli));
    if (it != byCli.end()) return it->second;
    return std::string(kCliPrefix) + std::string(cli);
}

std::vector<std::string> SessionIndex::cliIds(std::string_view key) const {
    // A "cli:" key is taken apart without checking that a transcript exists; conversation() then
    // gives null. An unknown app key gives an empty list.
    if (text::startsWith(key, kCliPrefix)) return {std::string(key.substr(kCliPrefix.size()))};
    auto it = sessions.find(std::string(key));
    if (it == sessions.end()) return {};
    return it->second.cliIds;
}

// Builds the error but leaves the throwing to resolve(). The matches are app session keys or CLI
// ids, so each is looked up as a session first and then through its owner; the title stays empty
// when neither is found. With 13 matches, ten are listed and the last line counts 3 more.
CLIError SessionIndex::ambiguous(const std::string& input, const std::vector<std::string>& matches) const {
    std::string message = "„" + input + "“ ist nicht eindeutig:\n";
    for (std::size_t i = 0; i < matches.size() && i < kAmbiguousLines; ++i) {
        const std::string& id = matches[i];
        std::string title;
        if (auto s = sessions.find(id); s != sessions.end()) {
            title = s->second.title;
        } else if (auto owner = byCli.find(id); owner != byCli.end()) {
            if (auto s2 = sessions.find(owner->second); s2 != sessions.end()) title = s2->second.title;
        }
        if (i > 0) message += '\n';
        // One line per match, whatever line breaks a title holds.
        message += "  " + text::oneLine(id) + "  " + text::oneLine(title);
    }
    if (matches.size() > kAmbiguousLines)
        message += "\n  … und " + std::to_string(matches.size() - kAmbiguousLines) + " weitere";
    return CLIError(message);
}

std::string SessionIndex::resolve(const std::string& input) const {
    // `q` is a view into `lowered`, which must live as long as it. Lower-casing comes before the
    // prefix tests, so " CLI:AB12CD… " is reduced to "ab12cd".
    std::string lowered = lowercased(text::trimWhitespaceAndNewlines(input));
    std::string_view q = lowered;
    if (text::startsWith(q, kCliPrefix)) q.remove_prefix(kCliPrefix.size());
    if (text::startsWith(q, kAppPrefix)) q.remove_prefix(kAppPrefix.size());
    q = trimEllipses(q);
    // Counted after prefixes and dots are gone, so "local_ab1" has only three characters and is
    // refused.
    if (text::graphemeCount(q) < kMinimumIdLength)
        throw CLIError("ID „" + input + "“ ist zu kurz (mindestens 4 Zeichen).");

    std::vector<std::string> matches;
    for (const auto& [key, session] : sessions)
        if (text::startsWith(afterAppPrefix(key), q)) matches.push_back(key);
    // App sessions take precedence: a single match among them is the answer even when CLI ids
    // begin the same way.
    if (matches.size() == 1) return matches.front();
    if (matches.size() > 1) throw ambiguous(input, matches);

    // A set, because one CLI id may be known from a record, a live file and the archive at once;
    // counted more than once, it would seem ambiguous with itself.
    std::set<std::string> candidates(archivedCli);
    for (const auto& [cli, owner] : byCli) candidates.insert(cli);
    for (const auto& [cli, file] : live) candidates.insert(cli);
    for (const auto& cli : candidates)
        if (text::startsWith(cli, q)) matches.push_back(cli);
    // A CLI id that belongs to an app session is answered with that session's key.
    if (matches.size() == 1) return key(matches.front());
    if (matches.size() > 1) throw ambiguous(input, matches);
    throw CLIError("Keine Session zu „" + input +
                   "“ gefunden (weder in der Claude-App noch unter ~/.claude/projects oder im Archiv).");
}

fs::path SessionIndex::cacheFile(std::string_view conversationId) const {
    return cacheDir / CodeArchive::cacheFileName(conversationId);
}

// Says where a transcript would come from without loading it, preferring the live file as
// conversation() does. The size is given only for live files.
SessionIndex::TranscriptState SessionIndex::state(const std::string& cli) const {
    if (auto it = live.find(cli); it != live.end())
        return {TranscriptState::Kind::live, it->second.url, it->second.size};
    if (archivedCli.count(cli)) return {TranscriptState::Kind::archive, {}, 0};
    if (!holdsNul(cli)) {
        // Finds a cache file that the constructor did not list, for instance because the manifest
        // has no entry for it.
        auto st = statFile(cacheFile("code:" + cli));
        if (st && st->isRegular) return {TranscriptState::Kind::archive, {}, 0};
    }
    return {};
}

// Loads a conversation once and remembers the result, a null one included, so a failed load is not
// tried again. The lock is held only for looking up and storing, because cacheLimit() and
// notePassedOver() take it themselves. Two threads may therefore load the same session side by
// side; the later result stays in the map.
std::shared_ptr<const Conversation> SessionIndex::conversation(const std::string& cli) {
    {
        std::lock_guard guard(lock_);
        if (auto it = conversations_.find(cli); it != conversations_.end()) return it->second;
    }
    std::shared_ptr<const Conversation> result;
    const std::string id = "code:" + cli;
    Why why = Why::missing;
    if (holdsNul(cli)) {
        // No file can carry such a name.
    } else if (auto it = live.find(cli); it != live.end()) {
        const auto& file = it->second;
        auto entry = manifest.find(file.url.string());
        // Only an entry of this file's own conversation stands for it. A cache that cannot serve
        // is passed over for the live file, which holds everything it held.
        if (entry != manifest.end() && entry->second.conversationId == id && entry->second.modified == file.modified &&
            entry->second.size == file.size && entry->second.version == CodeArchive::kCurrentVersion) {
            auto cached = decodeCacheFile(cacheFile(id), id, cacheLimit(cli), why);
            if (cached) result = std::make_shared<Conversation>(std::move(*cached));
            else notePassedOver(cacheFile(id), why, PassedOver::Instead::liveFile, file.url);
        }
        if (!result) {
            if (auto parsed = ClaudeCodeImporter::parse(file.url, std::nullopt))
                result = std::make_shared<Conversation>(std::move(*parsed));
        }
    } else if (auto cached = decodeCacheFile(cacheFile(id), id, cacheLimit(cli), why)) {
        cached->isArchived = true;
        result = std::make_shared<Conversation>(std::move(*cached));
    } else {
        // The cache file is not all there is of an archived session: its raw copy holds it too.
        auto raw = rawCopy(cli);
        for (const auto& copy : raw.damaged) {
            // The kind of the damaged copy decides the reason given: a regular file is noted as
            // too large, everything else as not a file.
            auto st = statFile(copy);
            notePassedOver(copy, st && st->isRegular ? Why::tooLarge : Why::notAFile);
        }
        if (raw.conversation) {
            raw.conversation->isArchived = true;
            result = std::make_shared<Conversation>(std::move(*raw.conversation));
            notePassedOver(cacheFile(id), why, PassedOver::Instead::rawCopy, raw.copy);
        } else if (why != Why::missing || archivedCli.count(cli)) {
            // A CLI id that never had a transcript here is no loss; one the archive lists is.
            notePassedOver(cacheFile(id), why, PassedOver::Instead::nothing, {}, key(cli));
        }
    }
    std::lock_guard guard(lock_);
    conversations_[cli] = result;
    return result;
}

// Merges the conversations of all CLI ids of a session. Of messages with the same id the first one
// met is kept, in the order of cliIds().
std::vector<ChatMessage> SessionIndex::messages(std::string_view key) {
    std::vector<ChatMessage> merged;
    std::unordered_set<std::string> seen;
    for (const auto& cli : cliIds(key)) {
        auto conv = conversation(cli);
        if (!conv) continue;
        for (const auto& message : conv->messages)
            if (seen.insert(message.id).second) merged.push_back(message);
    }
    // Sorting keeps the order of messages with equal or missing dates, so those stay in the order
    // in which the CLI ids gave them.
    orderByDate(merged);
    return merged;
}

}  // namespace brinquell
