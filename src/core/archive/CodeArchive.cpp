#include "archive/CodeArchive.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <unordered_map>

#include "archive/RawArchive.h"
#include "foundation/Crypto.h"
#include "foundation/Files.h"
#include "foundation/JsonRead.h"
#include "foundation/JsonWrite.h"
#include "foundation/Text.h"
#include "foundation/ThreadPool.h"
#include "model/ClaudeCodeImporter.h"
#include "model/ImageStore.h"
#include "model/Library.h"

namespace brinquell::CodeArchive {

namespace fs = std::filesystem;

namespace {

// Every read-modify-write of a manifest in this process runs under this lock, so a load's final
// write and a live store never replace each other's entries.
std::mutex& manifestMutex() {
    static std::mutex mutex;
    return mutex;
}

// Cache-file writes: a store that ran after a load began wins over that load's write of the same
// cache file, so the file always belongs to the manifest entry that the load keeps.
struct CacheWrites {
    std::array<std::mutex, 64> stripes;
    std::mutex mapMutex;
    std::unordered_map<std::string, std::uint64_t> storedAt;  // cache file → store stamp
    std::uint64_t counter = 0;

    std::mutex& stripe(const fs::path& file) { return stripes[std::hash<std::string>{}(file.string()) % stripes.size()]; }
    std::uint64_t now() {
        std::lock_guard lock(mapMutex);
        return counter;
    }
};

CacheWrites& cacheWrites() {
    static CacheWrites writes;
    return writes;
}

Entry entryFromJson(json::element value) {
    json::object obj = json::requireObject(value);
    Entry e;
    e.path = json::requireString(obj, "path");
    e.modified = Date{json::requireNumber(obj, "modified")};
    e.size = json::requireInt(obj, "size");
    e.conversationId = json::optionalString(obj, "conversationId");
    e.version = json::optionalInt(obj, "version");
    return e;
}

bool existsAnything(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The manifest as found before a rewrite. One that exists but does not decode is moved aside
// first (nothing is written over it), and its entries that still decode are offered as salvage.
struct ManifestRead {
    Manifest whole;      // empty unless it decoded
    bool decoded = true; // also true when there was no manifest
    Manifest salvaged;   // decodable entries of a manifest that did not decode
    std::optional<fs::path> setAside;  // where one that did not decode was moved
};

// The archive's own files are read without following a link (one in the archive points into
// another entry or out of it); a manifest larger than any real one is not read at all.
std::optional<std::string> readManifestBytes(const fs::path& file) {
    return files::readAll(file, files::ownFileLimit(), files::Links::refuse);
}

ManifestRead readForUpdate(const fs::path& file) {
    ManifestRead read;
    if (!existsAnything(file)) return read;
    auto bytes = readManifestBytes(file);
    if (bytes) {
        if (auto manifest = decodeManifest(*bytes)) {
            read.whole = std::move(*manifest);
            return read;
        }
        read.salvaged = salvageManifest(*bytes);
    }
    read.decoded = false;
    read.setAside = files::moveAsideUnreadable(file);
    return read;
}

// A cache file's conversation, read only within its bound. `damaged` tells a file that is there
// but holds no conversation it can (no file, past the bound, or not decoding) from one that is
// missing or could not be read now; a file that takes more memory than there is counts as the
// latter, as it may serve another time.
std::optional<Conversation> readCacheFile(const fs::path& file, std::uint64_t limit, bool* damaged = nullptr) {
    if (damaged) *damaged = false;
    files::ReadFailure why = files::ReadFailure::missing;
    auto bytes = files::readAll(file, static_cast<std::size_t>(std::min<std::uint64_t>(limit, SIZE_MAX)),
                                files::Links::refuse, &why);
    if (!bytes) {
        if (damaged) *damaged = why == files::ReadFailure::tooLarge || why == files::ReadFailure::notAFile;
        return std::nullopt;
    }
    std::optional<Conversation> conversation;
    try {
        conversation = decodeConversation(*bytes);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    if (!conversation && damaged) *damaged = true;
    return conversation;
}

// The cache file of `id`, read within the bound that its session file of `sessionBytes` sets,
// counts only when it holds that conversation: one that holds another (a cache copied over
// another's) is damaged like one that does not decode, is far too large for its session or is
// no file at all. With `setAside`, a damaged file is moved aside before anything replaces it,
// and where it went is added there.
std::optional<Conversation> readCache(const fs::path& cacheDir, const std::string& id, std::int64_t sessionBytes,
                                      std::vector<fs::path>* setAside = nullptr) {
    const fs::path file = cacheDir / cacheFileName(id);
    bool damaged = false;
    auto conversation = readCacheFile(file, cacheByteLimit(sessionBytes), &damaged);
    if (conversation && conversation->id != id) {
        conversation.reset();
        damaged = true;
    }
    if (damaged && setAside)
        if (auto aside = files::moveAsideUnreadable(file)) setAside->push_back(std::move(*aside));
    return conversation;
}

// After a manifest had to be moved aside: entries again for the cache files that no entry of
// `known` names, so that sessions whose files are gone stay reachable. The session file's path
// comes from the raw backup when it has a copy of it (its manifest, else the copy's name),
// else it is taken as `root`/<session id>.jsonl. Date and size are unknown: such an entry is
// never current, so a listed file of that path is read again.
std::vector<Entry> rediscoverEntries(const fs::path& cacheDir, const fs::path& root, const Manifest& known) {
    std::vector<Entry> found;
    std::set<std::string> named;
    for (const auto& [path, e] : known)
        if (e.conversationId) named.insert(cacheFileName(*e.conversationId));
    const fs::path rawDir = cacheDir / "raw";
    std::map<std::string, std::string> rawSources;  // session file name → source path
    std::map<std::string, std::int64_t> rawSizes;   // session file name → the largest size copied
    for (const auto& [key, e] : RawArchive::loadManifest(rawDir)) {
        const std::string name = fs::path(e.source).filename().string();
        if (key == e.source) rawSources.emplace(name, e.source);
        auto [size, isNew] = rawSizes.try_emplace(name, e.size);
        if (!isNew) size->second = std::max(size->second, e.size);
    }
    // Copies the raw manifest does not name: "<project folder>__<session file>.zlib".
    std::error_code rawError;
    for (fs::directory_iterator copy(rawDir, rawError); !rawError && copy != fs::directory_iterator();
         copy.increment(rawError)) {
        std::string name = copy->path().filename().string();
        if (name[0] == '.' || !text::endsWith(name, ".jsonl.zlib")) continue;
        name.resize(name.size() - 5);
        auto split = name.rfind("__");
        if (split == std::string::npos || split == 0) continue;
        rawSources.emplace(name.substr(split + 2), (root / name.substr(0, split) / name.substr(split + 2)).string());
    }
    std::error_code ec;
    for (fs::directory_iterator it(cacheDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name == "manifest.json" || name[0] == '.' || !text::endsWith(name, ".json") || named.count(name)) continue;
        // Bounded by what a session of the size its raw copy records can give, when there is one.
        auto rawSize = rawSizes.find(name.substr(5, name.size() - 10) + ".jsonl");
        auto conversation =
            text::startsWith(name, "code_")
                ? readCacheFile(it->path(), cacheByteLimit(rawSize != rawSizes.end() ? rawSize->second : -1))
                : std::nullopt;
        if (!conversation || cacheFileName(conversation->id) != name || !text::startsWith(conversation->id, "code:"))
            continue;
        const std::string sessionName = conversation->id.substr(5) + ".jsonl";
        Entry e;
        auto raw = rawSources.find(sessionName);
        e.path = raw != rawSources.end() ? raw->second : (root / sessionName).string();
        auto st = statFile(it->path());
        e.modified = st ? st->modified : Date::distantPast();
        e.size = -1;
        e.conversationId = conversation->id;
        e.version = kCurrentVersion;
        found.push_back(std::move(e));
    }
    return found;
}

// Writes the manifest; what failed is added to `failed` when given.
void writeManifest(const fs::path& cacheDir, const Manifest& manifest,
                   std::vector<LoadReport::FailedWrite>* failed = nullptr) {
    std::string error;
    if (!files::writeAtomically(manifestPath(cacheDir), encodeManifest(manifest), &error) && failed)
        failed->push_back({manifestPath(cacheDir), error});
}

// A session file that became shorter than when its cache was written lost part of its content:
// the cache of the longer form stays beside the new one, so nothing once read is lost. The
// library then shows the file as it is now, as the raw backup offers its newest copy. A session
// that shrinks and grows back again and again keeps each longer form once: one already kept
// with the same bytes is not kept again.
void keepLongerCache(const fs::path& cacheDir, const std::optional<Entry>& old, const std::string& id,
                     std::int64_t newSize) {
    if (!old || old->conversationId != id || newSize >= old->size) return;
    const fs::path file = cacheDir / cacheFileName(id);
    const std::string keptPrefix = file.filename().string() + ".longer-";
    std::error_code ec;
    for (fs::directory_iterator it(cacheDir, ec), end; !ec && it != end; it.increment(ec))
        if (text::startsWith(it->path().filename().string(), keptPrefix) && files::sameBytes(it->path(), file)) return;
    files::keepAside(file, "longer");
}

// The cache file of a conversation holds what one session file gave. When another file of the
// same name (in another project folder) gave what it holds now, that content stays beside it
// before this file's content takes its place.
void keepNamesakeCache(const fs::path& cacheDir, const std::string& id, const std::optional<std::string>& owner,
                       const std::string& path) {
    if (!owner || *owner == path) return;
    fs::path file = cacheDir / cacheFileName(id);
    if (existsAnything(file)) files::keepAside(file, "namesake");
}

// Writes a cache file for a load unless a store replaced it after the load began; the failure,
// when the write failed.
std::optional<LoadReport::FailedWrite> writeCacheForLoad(const fs::path& cacheDir, const Conversation& c,
                                                         std::uint64_t loadStamp) {
    std::string bytes = encodeConversation(c);
    fs::path file = cacheDir / cacheFileName(c.id);
    auto& writes = cacheWrites();
    std::lock_guard stripe(writes.stripe(file));
    {
        std::lock_guard lock(writes.mapMutex);
        auto it = writes.storedAt.find(file.string());
        if (it != writes.storedAt.end() && it->second > loadStamp) return std::nullopt;
    }
    std::string error;
    if (files::writeAtomically(file, bytes, &error)) return std::nullopt;
    return LoadReport::FailedWrite{file, error};
}

// One raw copy of a session file, with the size its entry records (nothing for a copy of the
// standard name that no entry names).
struct RawCopy {
    std::string name;
    std::optional<std::int64_t> size;
};

// The raw copies of the session file `path`, newest first: those the raw folder's manifest
// names for it, then the copy of its standard name when no entry names that one.
std::vector<RawCopy> rawCopiesOf(const fs::path& rawDir, const std::string& path) {
    std::vector<RawArchive::Entry> entries;
    for (const auto& [key, e] : RawArchive::loadManifest(rawDir))
        if (e.source == path) entries.push_back(e);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const RawArchive::Entry& a, const RawArchive::Entry& b) { return a.modified > b.modified; });
    std::vector<RawCopy> copies;
    for (const auto& e : entries)
        if (!e.file.empty() && e.file.find('/') == std::string::npos && e.file[0] != '.')
            copies.push_back({e.file, e.size});
    const std::string standard = RawArchive::copyName(path);
    if (std::none_of(copies.begin(), copies.end(), [&](const RawCopy& c) { return c.name == standard; }))
        copies.push_back({standard, std::nullopt});
    return copies;
}

}  // namespace

RawRead readRawCopy(const fs::path& cacheDir, const std::string& path, const std::string& id, std::int64_t sessionBytes,
                    const std::optional<fs::path>& imageDir) {
    RawRead read;
    const fs::path rawDir = cacheDir / "raw";
    const std::string sessionId = fs::path(path).stem().string();
    for (const auto& copy : rawCopiesOf(rawDir, path)) {
        const std::int64_t bound = copy.size           ? *copy.size
                                   : sessionBytes >= 0 ? sessionBytes
                                                       : static_cast<std::int64_t>(kLimitWithoutSize);
        RawArchive::CopyFailure why = RawArchive::CopyFailure::missing;
        std::optional<std::string> content;
        try {
            content = RawArchive::inflateCopy(rawDir / copy.name, bound, &why);
        } catch (const std::bad_alloc&) {
            continue;
        }
        if (!content) {
            if (why == RawArchive::CopyFailure::tooLarge || why == RawArchive::CopyFailure::notAFile)
                read.damaged.push_back(rawDir / copy.name);
            continue;
        }
        // A copy in this session's place that holds another session is not this session's.
        if (RawArchive::namesAnotherSession(*content, sessionId)) continue;
        auto conversation = ClaudeCodeImporter::parseContent(path, *content, imageDir);
        if (!conversation || conversation->id != id) continue;
        read.conversation = std::move(conversation);
        read.copy = rawDir / copy.name;
        break;
    }
    return read;
}

namespace {

// The conversation of a session whose file is gone and whose cache file cannot be read, made
// again from the newest raw copy that decodes and gives that conversation; its cache file is
// written anew (whatever stood in its place is moved aside first). Nothing when no copy serves.
// Copies that went past their size, or are no files, are set aside and where they went added to
// `setAside`.
std::optional<Conversation> rebuildFromRawCopy(const fs::path& cacheDir, const std::string& path, const std::string& id,
                                               std::int64_t sessionBytes, const fs::path& imageDir,
                                               std::uint64_t loadStamp, LoadReport& report) {
    RawRead read = readRawCopy(cacheDir, path, id, sessionBytes, imageDir);
    for (const auto& damaged : read.damaged)
        if (auto aside = files::moveAsideUnreadable(damaged)) report.setAside.push_back(std::move(*aside));
    if (!read.conversation) return std::nullopt;
    const fs::path file = cacheDir / cacheFileName(id);
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        if (auto aside = files::moveAsideUnreadable(file)) report.setAside.push_back(std::move(*aside));
    if (auto failed = writeCacheForLoad(cacheDir, *read.conversation, loadStamp))
        report.failedWrites.push_back(std::move(*failed));
    return std::move(read.conversation);
}

// Whether a file of the same name in another project folder is the one a load and the session
// index choose: a larger one, or one of equal size listed first.
bool hasChosenNamesake(const fs::path& sessionFile) {
    struct stat own {};
    if (::stat(sessionFile.c_str(), &own) != 0) return false;
    const fs::path folder = sessionFile.parent_path();
    const fs::path root = folder.parent_path();
    const std::string name = sessionFile.filename().string();
    DIR* top = ::opendir(root.c_str());
    if (!top) return false;
    bool ownSeen = false, found = false;
    while (dirent* project = ::readdir(top)) {
        std::string_view entry = project->d_name;
        if (entry == "." || entry == "..") continue;
        if (entry == folder.filename().native()) {
            ownSeen = true;
            continue;
        }
        struct stat other {};
        fs::path candidate = root / std::string(entry) / name;
        if (::stat(candidate.c_str(), &other) != 0 || !S_ISREG(other.st_mode)) continue;
        if (other.st_size > own.st_size || (other.st_size == own.st_size && !ownSeen)) {
            found = true;
            break;
        }
    }
    ::closedir(top);
    return found;
}

// Whether the entry names no conversation or the one the session file `path` gives.
bool namesConversationOf(const Entry& entry, const std::string& path) {
    return !entry.conversationId || *entry.conversationId == Library::conversationIdForSessionFile(path);
}

bool isCurrent(const Entry& old, const ClaudeCodeImporter::SessionFile& file) {
    // An entry whose path is not its key, or that names a conversation other than the one this
    // file gives, is not trusted.
    const std::string path = file.url.string();
    return old.path == path && namesConversationOf(old, path) && old.modified == file.modified &&
           old.size == file.size && old.version && *old.version == kCurrentVersion;
}

struct FileResult {
    std::optional<Entry> entry;  // nothing only when the work failed unexpectedly
    std::optional<Conversation> conversation;
    std::optional<LoadReport::FailedWrite> writeFailed;  // its cache file could not be written
    std::vector<fs::path> setAside;  // where a damaged cache file went
};

// `cacheOwner`: the path of the session file whose conversation the old manifest says the cache
// file of this file's name holds, when that is another file.
FileResult processFile(const ClaudeCodeImporter::SessionFile& file, const std::optional<Entry>& old,
                       const std::optional<std::string>& cacheOwner, const fs::path& cacheDir,
                       const fs::path& imageDir, std::uint64_t loadStamp) {
    FileResult result;
    try {
        if (old && isCurrent(*old, file)) {
            if (!old->conversationId) {
                result.entry = old;
                return result;
            }
            if (auto cached = readCache(cacheDir, *old->conversationId, file.size, &result.setAside)) {
                result.entry = old;
                result.conversation = std::move(cached);
                return result;
            }
        }
        bool readFailed = false;
        auto conversation = ClaudeCodeImporter::parse(file.url, imageDir, readFailed);
        if (readFailed) {
            // A read error is no result: what was known stays, and the next load tries again.
            result.entry = old;
            if (old && old->conversationId && namesConversationOf(*old, file.url.string()))
                result.conversation = readCache(cacheDir, *old->conversationId, old->size);
            return result;
        }
        if (conversation) {
            keepLongerCache(cacheDir, old, conversation->id, file.size);
            keepNamesakeCache(cacheDir, conversation->id, cacheOwner, file.url.string());
            result.writeFailed = writeCacheForLoad(cacheDir, *conversation, loadStamp);
        }
        Entry entry;
        entry.path = file.url.string();
        entry.modified = file.modified;
        entry.size = file.size;
        if (conversation) entry.conversationId = conversation->id;
        entry.version = kCurrentVersion;
        result.entry = std::move(entry);
        result.conversation = std::move(conversation);
    } catch (...) {
        // The old entry, if any, is carried over; the file is looked at again next time.
        result = FileResult{};
    }
    return result;
}

}  // namespace

fs::path manifestPath(const fs::path& cacheDir) { return cacheDir / "manifest.json"; }

int removeStaleTemporaryFiles(const fs::path& cacheDir) {
    int removed = 0;
    for (const fs::path& dir : {cacheDir, cacheDir / "images"}) {
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code typeError;
            if (!files::isAtomicWriteTemporaryName(it->path().filename().string()) || !it->is_regular_file(typeError))
                continue;
            if (::unlink(it->path().c_str()) == 0) ++removed;
        }
    }
    return removed;
}

std::string cacheFileName(std::string_view conversationId) {
    std::string name(conversationId);
    std::replace(name.begin(), name.end(), ':', '_');
    std::replace(name.begin(), name.end(), '/', '_');
    return name + ".json";
}

std::string encodeManifest(const Manifest& manifest) {
    nlohmann::json root = nlohmann::json::object();
    for (const auto& [key, e] : manifest) {
        nlohmann::json entry = nlohmann::json::object();
        entry["path"] = e.path;
        entry["modified"] = e.modified.seconds;
        entry["size"] = e.size;
        if (e.conversationId) entry["conversationId"] = *e.conversationId;
        if (e.version) entry["version"] = *e.version;
        root[key] = std::move(entry);
    }
    return json::dump(root);
}

std::optional<Manifest> decodeManifest(std::string_view text) {
    json::element root;
    if (json::parse(json::threadParser(), text, root) != simdjson::SUCCESS) return std::nullopt;
    try {
        Manifest manifest;
        for (auto field : json::requireObject(root))
            manifest[std::string(field.key)] = entryFromJson(field.value);
        return manifest;
    } catch (const json::JsonError&) {
        return std::nullopt;
    } catch (const simdjson::simdjson_error&) {
        return std::nullopt;
    }
}

std::optional<std::string> conversationOf(const std::string& key, const Entry& entry) {
    if (!entry.conversationId) return std::nullopt;
    // A Claude Code conversation is named after its session file, so the key alone tells which
    // it is: one that names another would hide this session and show that one in its place.
    if (text::startsWith(*entry.conversationId, "code:")) return Library::conversationIdForSessionFile(key);
    return entry.conversationId;
}

std::uint64_t cacheByteLimit(std::int64_t sessionBytes) {
    if (sessionBytes < 0) return kLimitWithoutSize;
    constexpr std::uint64_t most = (std::numeric_limits<std::uint64_t>::max() - kCacheRoom) / kCacheGrowth;
    return std::min<std::uint64_t>(static_cast<std::uint64_t>(sessionBytes), most) * kCacheGrowth + kCacheRoom;
}

Manifest salvageManifest(std::string_view text) {
    Manifest manifest;
    json::element root;
    if (json::parse(json::threadParser(), text, root) != simdjson::SUCCESS) return manifest;
    if (!root.is_object()) return manifest;
    for (auto field : json::object(root)) {
        try {
            manifest[std::string(field.key)] = entryFromJson(field.value);
        } catch (const json::JsonError&) {
        } catch (const simdjson::simdjson_error&) {
        }
    }
    return manifest;
}

namespace {

// The manifest as a load finds it.
struct Start {
    Manifest old;             // the entries, when it decoded as a whole
    Manifest vanishedSource;  // what brings back the sessions whose files are gone
    std::uint64_t stamp = 0;  // a store after this is newer than the load
};

Start readStart(const fs::path& root, const fs::path& cacheDir, LoadReport& found) {
    Start start;
    ManifestRead read;
    {
        std::lock_guard lock(manifestMutex());
        read = readForUpdate(manifestPath(cacheDir));
        start.stamp = cacheWrites().now();
    }
    if (read.setAside) found.setAside.push_back(*read.setAside);
    // A manifest that did not decode counts as empty for the listed files (they are parsed
    // again); its decodable entries still bring back the sessions whose files are gone.
    start.vanishedSource = read.decoded ? read.whole : read.salvaged;
    if (!read.decoded) {
        for (auto& e : rediscoverEntries(cacheDir, root, start.vanishedSource))
            if (!start.vanishedSource.count(e.path)) start.vanishedSource[e.path] = std::move(e);
    }
    start.old = std::move(read.whole);
    return start;
}

// Files of one name in several project folders give one conversation id and so share one cache
// file: only the larger file (the first listed at equal sizes) is read, as the session index
// chooses it, so the cache never holds a smaller namesake's content.
std::vector<ClaudeCodeImporter::SessionFile> largerNamesakes(const std::vector<ClaudeCodeImporter::SessionFile>& all) {
    std::vector<ClaudeCodeImporter::SessionFile> files;
    std::map<std::string, std::size_t> byName;
    for (const auto& f : all) {
        auto [it, isNew] = byName.try_emplace(f.url.filename().string(), files.size());
        if (isNew) files.push_back(f);
        else if (files[it->second].size < f.size) files[it->second] = f;
    }
    return files;
}

// Reads the listed files on the process's pool, at most ThreadPool::defaultThreadCount() at a
// time. The stop test is asked before each file starts and the progress told after each one
// ends, one call at a time, on whichever thread runs the file. A file a stop held back starts
// once the others have ended if the stop is answered false again. An exception from either
// starts no further file and comes through once every started one has ended. Unstarted files
// have no result.
std::vector<std::optional<FileResult>> readListed(const std::vector<ClaudeCodeImporter::SessionFile>& files,
                                                  const Manifest& old, const fs::path& cacheDir, const fs::path& images,
                                                  std::uint64_t stamp, const LoadOptions& options) {
    // Which session file each conversation's cache file was last written for.
    std::map<std::string, std::string> cacheOwners;
    for (const auto& [path, entry] : old)
        if (entry.conversationId) cacheOwners[*entry.conversationId] = path;
    std::vector<std::optional<FileResult>> results(files.size());
    std::mutex callbacks;  // the stop test and the progress, one call at a time
    bool callbackFailed = false;
    std::size_t finished = 0;
    std::vector<std::size_t> waiting(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) waiting[i] = i;
    while (!waiting.empty()) {
        std::vector<std::size_t> heldBack;
        ThreadPool::shared().parallelFor(
            waiting.size(),
            [&](std::size_t n) {
                const std::size_t i = waiting[n];
                {
                    std::lock_guard lock(callbacks);
                    if (callbackFailed) return;
                    try {
                        if (options.shouldStop && options.shouldStop()) {
                            heldBack.push_back(i);
                            return;
                        }
                    } catch (...) {
                        callbackFailed = true;
                        throw;
                    }
                }
                const auto& file = files[i];
                std::optional<Entry> oldEntry;
                if (auto it = old.find(file.url.string()); it != old.end()) oldEntry = it->second;
                std::optional<std::string> owner;
                if (auto it = cacheOwners.find("code:" + file.url.stem().string()); it != cacheOwners.end())
                    owner = it->second;
                FileResult result = processFile(file, oldEntry, owner, cacheDir, images, stamp);
                std::lock_guard lock(callbacks);
                results[i] = std::move(result);
                if (callbackFailed) return;
                try {
                    ++finished;
                    if (options.progress) options.progress(finished, files.size());
                } catch (...) {
                    callbackFailed = true;
                    throw;
                }
            },
            ThreadPool::defaultThreadCount());
        // A stop that held everything back still holds: the load ends.
        if (heldBack.size() == waiting.size()) break;
        std::sort(heldBack.begin(), heldBack.end());
        waiting = std::move(heldBack);
    }
    return results;
}

// Sessions whose files are gone come back archived from their cache files, else from their raw
// copies; one that neither gives back keeps its entry and is a lost session.
void bringBackVanished(const Start& start, const std::set<std::string>& listed, const fs::path& cacheDir,
                       const fs::path& images, Loaded& loaded, Manifest& fresh) {
    std::set<std::string> loadedIds;
    for (const auto& c : loaded.conversations) loadedIds.insert(c.id);
    std::optional<RawArchive::Manifest> rawManifest;  // read only when a size is unknown
    for (const auto& [path, stored] : start.vanishedSource) {
        if (listed.count(path)) continue;
        Entry entry = stored;
        entry.path = path;
        // The session file's size bounds what its cache and copies can hold; an entry that does
        // not know it (one found again after the manifest was lost) asks the raw backup.
        std::int64_t sessionBytes = stored.size;
        if (sessionBytes < 0) {
            if (!rawManifest) rawManifest = RawArchive::loadManifest(cacheDir / "raw");
            for (const auto& [key, e] : *rawManifest)
                if (e.source == path) sessionBytes = std::max(sessionBytes, e.size);
        }
        // The conversation follows from the entry's own files. An id no session file gives
        // stands only where its cache holds it; one that names nothing of its own (no session's
        // id, another conversation's copy under its name), or no id at all while the session's
        // own cache is there, stands for that session: a wrong id must not hide it for good.
        const std::string own = Library::conversationIdForSessionFile(path);
        entry.conversationId = conversationOf(path, stored);
        std::optional<Conversation> cached;
        if (entry.conversationId && *entry.conversationId != own) {
            cached = readCache(cacheDir, *entry.conversationId, sessionBytes);
            if (!cached) entry.conversationId = own;
        }
        if (!entry.conversationId && existsAnything(cacheDir / cacheFileName(own))) entry.conversationId = own;
        if (!entry.conversationId || loadedIds.count(*entry.conversationId)) continue;
        if (!cached) cached = readCache(cacheDir, *entry.conversationId, sessionBytes, &loaded.report.setAside);
        if (!cached) {
            // The cache file is all that is left of the session besides its raw copies.
            cached = rebuildFromRawCopy(cacheDir, path, *entry.conversationId, sessionBytes, images, start.stamp,
                                        loaded.report);
        }
        if (!cached) {
            // Kept, so that a cache file put back later still finds its session.
            loaded.report.lostSessions.push_back(path);
            fresh[path] = entry;
            continue;
        }
        cached->isArchived = true;
        loadedIds.insert(cached->id);
        loaded.conversations.push_back(std::move(*cached));
        fresh[path] = entry;
    }
}

}  // namespace

Loaded load(const fs::path& root, const fs::path& cacheDir, const LoadOptions& options) {
    files::ensureDirectory(cacheDir);
    const fs::path images = options.imageDir ? *options.imageDir : ImageStore::directory();
    Loaded loaded;
    const Start start = readStart(root, cacheDir, loaded.report);

    loaded.listing = ClaudeCodeImporter::listSessionFiles(root);
    std::set<std::string> listed;
    for (const auto& f : loaded.listing) listed.insert(f.url.string());
    const auto files = largerNamesakes(loaded.listing);

    Manifest fresh;
    auto results = readListed(files, start.old, cacheDir, images, start.stamp, options);
    for (auto& result : results) {
        if (!result) continue;
        if (result->writeFailed) loaded.report.failedWrites.push_back(std::move(*result->writeFailed));
        for (auto& aside : result->setAside) loaded.report.setAside.push_back(std::move(aside));
        if (result->entry) fresh[result->entry->path] = *result->entry;
        if (result->conversation) loaded.conversations.push_back(std::move(*result->conversation));
    }
    // Files a stop left unstarted keep their entries; a smaller namesake keeps none.
    std::set<std::string> chosen;
    for (const auto& f : files) chosen.insert(f.url.string());
    for (const auto& [path, entry] : start.old)
        if (chosen.count(path) && !fresh.count(path)) fresh[path] = entry;

    bringBackVanished(start, listed, cacheDir, images, loaded, fresh);

    std::lock_guard lock(manifestMutex());
    // Entries that differ from what this load found were written by a store meanwhile: they are
    // newer than anything this load knows and are kept.
    ManifestRead now = readForUpdate(manifestPath(cacheDir));
    if (now.setAside) loaded.report.setAside.push_back(*now.setAside);
    const Manifest& onDisk = now.decoded ? now.whole : now.salvaged;
    for (const auto& [path, entry] : onDisk) {
        auto it = start.old.find(path);
        if (it == start.old.end() || !(it->second == entry)) fresh[path] = entry;
    }
    writeManifest(cacheDir, fresh, &loaded.report.failedWrites);
    return loaded;
}

void store(const Conversation& conversation, const fs::path& sessionFile, const fs::path& cacheDir,
           std::optional<std::int64_t> readBytes) {
    files::ensureDirectory(cacheDir);
    // The cache file of this name belongs to a namesake in another project folder.
    if (hasChosenNamesake(sessionFile)) return;
    const auto st = statFile(sessionFile);
    {
        // The cache of a longer form of this session stays beside the new one.
        std::optional<Entry> old;
        {
            std::lock_guard lock(manifestMutex());
            if (auto bytes = readManifestBytes(manifestPath(cacheDir)))
                if (auto manifest = decodeManifest(*bytes))
                    if (auto it = manifest->find(sessionFile.string()); it != manifest->end()) old = it->second;
        }
        if (st) keepLongerCache(cacheDir, old, conversation.id, st->size);
    }
    {
        auto& writes = cacheWrites();
        fs::path file = cacheDir / cacheFileName(conversation.id);
        std::lock_guard stripe(writes.stripe(file));
        // Written as it is encoded: a live session's every growth stores it whole, and its text
        // would be the largest thing the process holds.
        files::writeAtomically(file, [&](const files::PieceWriter& write) { encodeConversation(conversation, write); });
        std::lock_guard lock(writes.mapMutex);
        writes.storedAt[file.string()] = ++writes.counter;
    }

    Entry entry;
    entry.path = sessionFile.string();
    if (st) {
        entry.modified = st->modified;
        entry.size = readBytes.value_or(st->size);
    } else {
        entry.modified = Date::now();
        entry.size = 0;
    }
    entry.conversationId = conversation.id;
    entry.version = kCurrentVersion;

    std::lock_guard lock(manifestMutex());
    ManifestRead read = readForUpdate(manifestPath(cacheDir));
    Manifest manifest = std::move(read.whole);
    if (!read.decoded) {
        // Of a manifest that did not decode, the entries of sessions whose files are gone are
        // kept: nothing else brings those conversations back.
        for (auto& [path, e] : read.salvaged)
            if (!existsAnything(path)) manifest[path] = std::move(e);
        for (auto& e : rediscoverEntries(cacheDir, sessionFile.parent_path().parent_path(), read.salvaged))
            if (e.conversationId != conversation.id && !existsAnything(e.path) && !manifest.count(e.path))
                manifest[e.path] = std::move(e);
    }
    manifest[entry.path] = entry;
    writeManifest(cacheDir, manifest);
}

}  // namespace brinquell::CodeArchive
