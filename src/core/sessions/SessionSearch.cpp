#include "sessions/SessionSearch.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "foundation/Files.h"
#include "foundation/Text.h"
#include "foundation/ThreadPool.h"
#include "model/ClaudeCodeImporter.h"
#include "model/SearchQuery.h"
#include "scan/NeedleScan.h"
#include "sessions/Noise.h"
#include "scan/SessionFileScan.h"
#include "sessions/SessionIndex.h"
#include "sessions/Turns.h"

namespace brinquell::SessionSearch {

namespace fs = std::filesystem;

std::string Hit::sessionKey() const { return session ? *session : "cli:" + cli; }

nlohmann::json toJson(const Hit& hit) {
    nlohmann::json j = nlohmann::json::object();
    if (hit.session) j["session"] = *hit.session;
    j["cli"] = hit.cli;
    j["titel"] = hit.titel;
    if (hit.projekt) j["projekt"] = *hit.projekt;
    if (hit.datum && hit.datum->isCalendarDate()) j["datum"] = hit.datum->iso8601();
    j["rolle"] = hit.rolle;
    j["auszug"] = hit.auszug;
    j["archiviert"] = hit.archiviert;
    if (hit.trefferInSession) j["trefferInSession"] = *hit.trefferInSession;
    return j;
}

namespace {

// One transcript to search.
struct Source {
    std::string cli;
    fs::path url;
    bool isCache = false;   // a cache file of the archive, else a live session file
    bool archived = false;  // only the archive holds it
    std::int64_t size = 0;
    std::uint64_t limit = 0;  // a cache file's: the most it can hold (SessionIndex::cacheLimit)
};

}  // namespace

std::string foldForSearch(std::string_view s) {
    // Runs of ASCII are only lower-cased; the one folding function sees the rest, each stretch
    // with the ASCII character before it (a combining mark after it belongs to it). Cutting right
    // before an ASCII character changes nothing: none composes with the character before it.
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    const std::size_t n = s.size();
    while (i < n) {
        std::size_t j = i;
        while (j < n && static_cast<unsigned char>(s[j]) < 0x80) ++j;
        std::size_t stretch = j < n && j > i ? j - 1 : j;
        for (std::size_t k = i; k < stretch; ++k) {
            char c = s[k];
            out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        }
        if (j >= n) break;
        std::size_t end = j;
        while (end < n && static_cast<unsigned char>(s[end]) >= 0x80) ++end;
        out += text::fold(s.substr(stretch, end - stretch));
        i = end;
    }
    return out;
}

namespace {

bool allTermsIn(const std::string& folded, const std::vector<std::string>& terms) {
    for (const auto& term : terms)
        if (folded.find(term) == std::string::npos) return false;
    return true;
}

// Whether `bytes` can be the cache file of `conversationId` as the archive writes it: one JSON
// object whose keys are sorted, so its "id" stands before its messages, near the beginning. This
// tells damage (another session's cache, garbage, a file cut short) from a cache that simply
// lacks the search's words, without decoding it.
bool mayBeCacheOf(std::string_view bytes, std::string_view conversationId) {
    constexpr std::size_t headRoom = std::size_t{64} << 10;
    const std::size_t messages = bytes.substr(0, headRoom).find("\"messages\":[");
    if (bytes.empty() || bytes.front() != '{' || messages == std::string_view::npos) return false;
    const std::string idField = "\"id\":\"" + std::string(conversationId) + "\"";
    const std::size_t at = bytes.substr(0, messages).find(idField);
    if (at == std::string_view::npos || (bytes[at - 1] != '{' && bytes[at - 1] != ',')) return false;
    const std::size_t end = bytes.find_last_not_of(" \t\r\n");
    return end != std::string_view::npos && bytes[end] == '}';
}

// What a source gave: its conversation, nothing because it cannot hold a hit, or nothing because
// the cache file could not serve, so that the session is read as everything else reads it.
struct Loaded {
    std::shared_ptr<const Conversation> conversation;
    bool cacheFailed = false;
};

Loaded loadSource(const Source& source, const SearchRequest& request, const NeedleScan::Needles& needles,
                  SessionFileScan::Buffer& buffer) {
    if (source.isCache) {
        // Read, never mapped: a cache file cut short in place by another program (a backup
        // restored over it) would end the whole process with a bus error once mapped. Never
        // through a link, never more than its session can give, and only the session's own
        // conversation counts.
        auto file = files::InputFile::open(source.url, files::Links::refuse);
        if (!file) return {nullptr, true};
        if (request.afterCacheOpened) request.afterCacheOpened(source.url);
        auto bytes = files::readAll(*file, static_cast<std::size_t>(std::min<std::uint64_t>(source.limit, SIZE_MAX)));
        const std::string id = "code:" + source.cli;
        if (!bytes || !mayBeCacheOf(*bytes, id)) return {nullptr, true};
        if (!NeedleScan::containsAll(*bytes, needles)) return {};
        auto conversation = decodeConversation(*bytes);
        if (!conversation || conversation->id != id) return {nullptr, true};
        if (source.archived) conversation->isArchived = true;
        return {std::make_shared<const Conversation>(std::move(*conversation))};
    }
    if (SessionFileScan::scan(source.url, needles, buffer) != SessionFileScan::Result::allFound) return {};
    // A file the scan read whole is not read a second time.
    auto conversation = !buffer.wholeFile.empty() ? ClaudeCodeImporter::parseForSearch(source.url, buffer.wholeFile)
                                                  : ClaudeCodeImporter::parseForSearch(source.url);
    if (!conversation) return {};
    return {std::make_shared<const Conversation>(std::move(*conversation))};
}

void searchSource(const Source& source, SessionIndex& index, const SearchRequest& request, const SearchQuery& query,
                  const NeedleScan::Needles& needles, SessionFileScan::Buffer& buffer, std::vector<Hit>& out) {
    auto loaded = loadSource(source, request, needles, buffer);
    // A cache that cannot serve is passed over, never the session: the index reads its live file
    // or its raw copy and says so.
    if (loaded.cacheFailed) loaded.conversation = index.conversation(source.cli);
    if (!loaded.conversation) return;
    const Conversation* conversation = loaded.conversation.get();
    std::optional<std::string> key;
    const AppSession* app = nullptr;
    if (auto k = index.byCli.find(source.cli); k != index.byCli.end()) {
        key = k->second;
        if (auto s = index.sessions.find(k->second); s != index.sessions.end()) app = &s->second;
    }
    if (request.project) {
        std::string where = conversation->project.value_or("") + " " + (app && app->cwd ? *app->cwd : "");
        if (text::fold(where).find(*request.project) == std::string::npos) return;
    }
    const std::string& titel = app && !app->title.empty() ? app->title : conversation->title;
    const bool archiviert = source.archived || (app && app->isArchived);
    for (const auto& message : conversation->messages) {
        if (request.since && message.date && *message.date < *request.since) continue;
        if (message.role == ChatRole::user && !request.includeNoise &&
            (Noise::isNoiseOrigin(message) || Noise::isNoise(Noise::promptText(message))))
            continue;
        std::string text = message.searchableText();
        if (!allTermsIn(foldForSearch(text), query.terms())) continue;
        Hit hit;
        hit.session = key;
        hit.cli = source.cli;
        hit.titel = titel;
        hit.projekt = conversation->project;
        hit.datum = message.date;
        hit.rolle = message.role == ChatRole::assistant ? std::string("Claude") : Turns::origin(message);
        hit.auszug = text::oneLine(query.snippet(text, SearchQuery::kSnippetRadius));
        hit.archiviert = archiviert;
        out.push_back(std::move(hit));
    }
}

bool isCurrent(const SessionIndex& index, const ClaudeCodeImporter::SessionFile& file, std::string& conversationId) {
    auto entry = index.manifest.find(file.url.string());
    if (entry == index.manifest.end()) return false;
    const auto& e = entry->second;
    // Only an entry of this file's own conversation stands for it.
    if (e.conversationId != "code:" + file.url.stem().string() || e.modified != file.modified || e.size != file.size ||
        e.version != CodeArchive::kCurrentVersion)
        return false;
    conversationId = *e.conversationId;
    return true;
}

std::int64_t fileSize(const fs::path& path) {
    auto st = statFile(path);
    return st ? st->size : 0;
}

}  // namespace

std::vector<Hit> searchHits(SessionIndex& index, const SearchRequest& request, const Note& note) {
    const SearchQuery query(request.raw);
    std::vector<Source> sources;
    std::size_t fresh = 0;
    for (const auto& [cli, file] : index.live) {
        if (request.excluded.count(cli)) continue;
        std::string conversationId;
        if (isCurrent(index, file, conversationId)) {
            fs::path cache = index.cacheFile(conversationId);
            sources.push_back({cli, cache, true, false, fileSize(cache), index.cacheLimit(cli)});
        } else {
            sources.push_back({cli, file.url, false, false, file.size, 0});
            ++fresh;
        }
    }
    for (const auto& cli : index.archivedCli) {
        if (request.excluded.count(cli)) continue;
        fs::path cache = index.cacheFile("code:" + cli);
        sources.push_back({cli, cache, true, true, fileSize(cache), index.cacheLimit(cli)});
    }
    if (note)
        note("Durchsuche " + std::to_string(sources.size()) + " Verläufe (" + std::to_string(index.archivedCli.size()) +
             " nur im Archiv, " + std::to_string(fresh) + " frisch einzulesen) …");

    // Largest first: a big session that starts last would keep one worker busy alone at the end.
    std::stable_sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.size > b.size; });

    const NeedleScan::Needles needles = NeedleScan::needlesOf(request.raw);
    // Each source's hits in a slot of their own, joined in the sources' order: hits of the same
    // date come out in the same order on every run, whichever worker finished first.
    std::vector<std::vector<Hit>> found(sources.size());
    std::size_t workers = std::max(2u, std::thread::hardware_concurrency());
    ThreadPool::shared().parallelFor(
        sources.size(),
        [&](std::size_t i) {
            thread_local SessionFileScan::Buffer buffer;
            searchSource(sources[i], index, request, query, needles, buffer, found[i]);
        },
        workers);
    std::vector<Hit> hits;
    for (auto& slot : found) std::move(slot.begin(), slot.end(), std::back_inserter(hits));

    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        return a.datum.value_or(Date::distantPast()) > b.datum.value_or(Date::distantPast());
    });
    return hits;
}

std::vector<Hit> bestPerSession(const std::vector<Hit>& hits) {
    std::map<std::string, int> counts;
    for (const auto& hit : hits) ++counts[hit.sessionKey()];
    std::vector<Hit> best;
    std::set<std::string> seen;
    for (const auto& hit : hits) {
        std::string key = hit.sessionKey();
        if (!seen.insert(key).second) continue;
        Hit kept = hit;
        kept.trefferInSession = counts[key];
        best.push_back(std::move(kept));
    }
    return best;
}

std::set<std::string> ownSessionClis(const SessionIndex& index) {
    std::set<std::string> own;
    if (const char* host = std::getenv("CLAUDE_CODE_HOST_SESSION_ID"); host && *host) {
        std::string value(host);
        if (text::startsWith(value, "cli:")) {
            own.insert(value.substr(4));
        } else if (auto s = index.sessions.find(value); s != index.sessions.end()) {
            own.insert(s->second.cliIds.begin(), s->second.cliIds.end());
        }
    }
    if (const char* session = std::getenv("CLAUDE_CODE_SESSION_ID"); session && *session) own.insert(session);
    return own;
}

}  // namespace brinquell::SessionSearch
