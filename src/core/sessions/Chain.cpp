/*
 * Builds the graph of sessions that continue one another, starting from one session, and answers
 * questions about its surroundings. predecessors is the one place where links are made: from the
 * fork record, from the first prompt, and from the handover files that prompt mentions. successors
 * has no source of its own; it picks candidates from a reverse map and keeps those whose
 * predecessors lead back to the key. build walks both ways in the constructor, while parent,
 * children and relatedHandovers work on request. Prompts, heads and records come from the shared
 * index, and links, file texts and the reverse map are cached in the object.
 */
#include "sessions/Chain.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <set>
#include <utility>

#include "foundation/Text.h"
#include "sessions/HandoverFiles.h"
#include "sessions/SessionIndex.h"

namespace fs = std::filesystem;

namespace brinquell {

namespace {

constexpr std::string_view kLocal = "local_";

// The 8 characters after the first 6 of a key (fewer when it is shorter).
std::string prefixOf(const std::string& key) {
    if (key.size() <= kLocal.size()) return {};
    // For example, "local_1a2b3c4d-55" gives "1a2b3c4d".
    return key.substr(kLocal.size(), 8);
}

bool mayBeReplaced(const AppSession& s) { return s.isArchived || text::contains(s.title, "(alt"); }

}  // namespace

Chain::Chain(std::shared_ptr<SessionIndex> index, std::string start)
    : index_(std::move(index)), start_(std::move(start)), handoverFiles_(HandoverFiles::all()) {
    // The walk uses the index, the start and the handover files, so it has to wait until the
    // members are set.
    build();
}

// Breadth first, once towards earlier sessions and once towards later ones. Both passes begin at
// start_ alone and share `known`: the second does not branch out from the predecessors found by
// the first, and a node already known is not queued again, which also ends cycles.
void Chain::build() {
    std::set<std::string> known{start_};
    std::set<Link> found;
    nodes_ = {start_};

    for (bool backwards : {true, false}) {
        std::deque<std::string> queue{start_};
        // The limit is tested before a key is expanded, so the links of the last one may still
        // take the count past it.
        while (!queue.empty() && known.size() < limit) {
            std::string key = std::move(queue.front());
            queue.pop_front();
            std::vector<Link> next = backwards ? predecessors(key) : successors(key);
            for (auto& link : next) {
                const std::string& other = backwards ? link.from : link.to;
                if (known.insert(other).second) {
                    nodes_.push_back(other);
                    queue.push_back(other);
                }
                // `other` refers into the link, so the link may be moved away only after its last
                // use.
                found.insert(std::move(link));
            }
        }
    }

    sortByCreation(nodes_);
    // A set of links orders by from, then to (then kind and source, which never tie at equal
    // ends in practice but keep the order total).
    links_.assign(found.begin(), found.end());
}

// Keys without a date count as minus infinity and come first; the stable sort leaves equal dates
// in the order they came in. Each date is looked up before its key is moved from.
void Chain::sortByCreation(std::vector<std::string>& keys) {
    std::vector<std::pair<double, std::string>> dated;
    dated.reserve(keys.size());
    for (auto& key : keys) {
        auto date = created(key);
        dated.emplace_back(date ? date->seconds : -std::numeric_limits<double>::infinity(), std::move(key));
    }
    std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    keys.clear();
    for (auto& [date, key] : dated) keys.push_back(std::move(key));
}

// Gives a session only when the prefix stands for exactly one and that one may be replaced; an
// ambiguous prefix gives nothing rather than a guess. Fork links do not pass through here, as the
// record names their origin in full.
std::optional<std::string> Chain::replaceable(const std::string& prefix) const {
    auto it = index_->byPrefix.find(prefix);
    if (it == index_->byPrefix.end() || it->second.size() != 1) return std::nullopt;
    auto session = index_->sessions.find(it->second.front());
    if (session == index_->sessions.end() || !mayBeReplaced(session->second)) return std::nullopt;
    return session->second.localId;
}

const std::vector<Link>& Chain::predecessors(const std::string& key) {
    if (auto it = predecessorCache_.find(key); it != predecessorCache_.end()) return it->second;

    std::vector<Link> result;
    const AppSession* record = nullptr;
    if (auto it = index_->sessions.find(key); it != index_->sessions.end()) record = &it->second;

    if (record && record->forkedFrom && *record->forkedFrom != key &&
        (!record->spawnedFrom || *record->spawnedFrom != *record->forkedFrom)) {
        result.push_back({*record->forkedFrom, key, "fork", std::nullopt});
    }

    // Rejects the session itself, the one that spawned it, and any origin that already has a link.
    // The order of the sources therefore decides the kind: an origin known from the fork record
    // stays "fork" even if the prompt names it as well.
    auto accepted = [&](const std::string& earlier) {
        if (earlier == key) return false;
        if (record && record->spawnedFrom && *record->spawnedFrom == earlier) return false;
        return std::none_of(result.begin(), result.end(), [&](const Link& l) { return l.from == earlier; });
    };

    if (auto prompt = index_->firstPrompt(key)) {
        for (const auto& prefix : HandoverFiles::localPrefixes(*prompt)) {
            auto earlier = replaceable(prefix);
            if (earlier && accepted(*earlier)) result.push_back({*earlier, key, "auftrag", std::nullopt});
        }
        for (const auto& file : HandoverFiles::mentioned(*prompt, cwd(key), handoverFiles_)) {
            std::optional<std::string> earlier;
            // Only the head of the file counts, and the first prefix there that gives a
            // replaceable session settles it, so a file adds at most one link.
            for (const auto& prefix : HandoverFiles::localPrefixes(HandoverFiles::head(text(file)))) {
                if ((earlier = replaceable(prefix))) break;
            }
            if (earlier && accepted(*earlier)) result.push_back({*earlier, key, "uebergabe", file.string()});
        }
    }

    return predecessorCache_.emplace(key, std::move(result)).first->second;
}

// Maps the prefix of an earlier session to the sessions that may follow it. Prompts that mention a
// handover path go under "*", since the prompt alone does not tell which session the file names.
// The map may hold too much, as successors checks each entry.
const std::map<std::string, std::vector<std::string>>& Chain::successorCandidates() {
    if (successorCandidates_) return *successorCandidates_;
    scanHeads();

    std::map<std::string, std::vector<std::string>> candidates;
    for (const auto& [id, session] : index_->sessions) {
        if (session.forkedFrom) candidates[prefixOf(*session.forkedFrom)].push_back(session.localId);
        // Candidates only: their links are made from the checked first prompt.
        if (auto prompt = index_->headPrompt(session.localId)) {
            for (const auto& prefix : HandoverFiles::localPrefixes(*prompt)) candidates[prefix].push_back(session.localId);
            if (text::contains(*prompt, "uebergabe/")) candidates["*"].push_back(session.localId);
        }
    }
    successorCandidates_ = std::move(candidates);
    return *successorCandidates_;
}

// First prompts and launchers come from the heads of live files and from archived copies: read
// them all in one parallel pass instead of one after another.
void Chain::scanHeads() {
    if (headsScanned_) return;
    index_->scanAllHeads();
    headsScanned_ = true;
}

std::vector<Link> Chain::successors(const std::string& key) {
    if (!text::startsWith(key, kLocal)) return {};
    const auto& map = successorCandidates();
    // A set, because a session can be listed under both the prefix and "*", and its links must not
    // be added twice.
    std::set<std::string> candidates;
    for (const std::string& list : {prefixOf(key), std::string("*")}) {
        if (auto it = map.find(list); it != map.end()) candidates.insert(it->second.begin(), it->second.end());
    }
    std::vector<Link> result;
    for (const auto& candidate : candidates) {
        // Comparing the full key drops candidates that merely share the 8 characters. The cache in
        // predecessors keeps this cheap when the same candidates return for other keys.
        for (const auto& link : predecessors(candidate))
            if (link.from == key) result.push_back(link);
    }
    return result;
}

std::optional<Date> Chain::created(const std::string& key) {
    if (auto it = index_->sessions.find(key); it != index_->sessions.end() && it->second.created)
        return it->second.created;
    auto messages = index_->messages(key);
    if (messages.empty()) return std::nullopt;
    return messages.front().date;
}

std::vector<std::string> Chain::ownCliIds(const std::string& key) const { return index_->cliIds(key); }

std::optional<std::string> Chain::parent(const std::string& key) {
    if (auto it = index_->sessions.find(key); it != index_->sessions.end() && it->second.spawnedFrom)
        return it->second.spawnedFrom;
    auto launcher = index_->launchedBy(key);
    if (!launcher) return std::nullopt;
    auto own = ownCliIds(key);
    // A launcher among the session's own ids would make it its own parent.
    if (std::find(own.begin(), own.end(), *launcher) != own.end()) return std::nullopt;
    return index_->key(*launcher);
}

std::vector<std::string> Chain::children(const std::string& key) {
    std::vector<std::string> result;
    for (const auto& [id, session] : index_->sessions)
        if (session.spawnedFrom && *session.spawnedFrom == key) result.push_back(session.localId);

    auto own = ownCliIds(key);
    if (!own.empty()) {
        scanHeads();
        for (const auto& [cli, file] : index_->live) {
            // Ids with an entry in byCli are passed over, so such a session is listed only through
            // the spawnedFrom of its record.
            if (index_->byCli.count(cli)) continue;
            auto head = index_->head(cli);
            if (head && head->launchedBy && std::find(own.begin(), own.end(), *head->launchedBy) != own.end())
                result.push_back("cli:" + cli);
        }
    }
    sortByCreation(result);
    return result;
}

std::vector<Chain::RelatedHandover> Chain::relatedHandovers() {
    std::map<std::string, std::string> byPrefix;
    std::set<fs::path> named;
    for (const auto& node : nodes_) {
        // emplace keeps the first entry, so of two nodes with the same prefix the one earlier in
        // nodes_ is reported.
        if (text::startsWith(node, kLocal)) byPrefix.emplace(prefixOf(node), node);
        if (auto prompt = index_->firstPrompt(node)) {
            for (auto& file : HandoverFiles::mentioned(*prompt, cwd(node), handoverFiles_)) named.insert(std::move(file));
        }
    }

    std::vector<RelatedHandover> result;
    for (const auto& file : handoverFiles_) {
        RelatedHandover entry{file, {}};
        // Searches the whole text, unlike predecessors, which looks at the head alone.
        for (const auto& prefix : HandoverFiles::localPrefixes(text(file))) {
            if (auto it = byPrefix.find(prefix); it != byPrefix.end()) entry.mentions.push_back(it->second);
        }
        // A file without a known prefix still counts when the first prompt of a node mentions it.
        if (!entry.mentions.empty() || named.count(HandoverFiles::standardized(file))) result.push_back(std::move(entry));
    }
    return result;
}

const std::string& Chain::text(const fs::path& file) {
    if (auto it = handoverText_.find(file); it != handoverText_.end()) return it->second;
    return handoverText_.emplace(file, HandoverFiles::read(file)).first->second;
}

std::optional<std::string> Chain::cwd(const std::string& key) const {
    if (auto it = index_->sessions.find(key); it != index_->sessions.end()) return it->second.cwd;
    return std::nullopt;
}

}  // namespace brinquell
