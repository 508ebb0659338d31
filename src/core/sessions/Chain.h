#pragma once

#include <compare>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Date.h"

namespace brinquell {

class SessionIndex;

// One session taking over from an earlier one: by fork, by naming it in its first prompt
// ("auftrag"), or by naming a handover file whose head names it ("uebergabe", with the file).
struct Link {
    std::string from;
    std::string to;
    std::string kind;
    std::optional<std::string> source;

    bool operator==(const Link&) const = default;
    auto operator<=>(const Link&) const = default;
};

// The sessions around a start session that replaced one another, oldest first, with the links
// between them. Built at once for one request; used on one thread.
class Chain {
public:
    // A session is expanded only while fewer than this many are known.
    static constexpr std::size_t limit = 60;

    struct RelatedHandover {
        std::filesystem::path url;
        std::vector<std::string> mentions;
        bool operator==(const RelatedHandover&) const = default;
    };

    Chain(std::shared_ptr<SessionIndex> index, std::string start);

    const std::shared_ptr<SessionIndex>& index() const { return index_; }
    const std::string& start() const { return start_; }
    const std::vector<std::string>& nodes() const { return nodes_; }       // by creation
    const std::vector<Link>& links() const { return links_; }              // by from, then to
    const std::vector<std::filesystem::path>& handoverFiles() const { return handoverFiles_; }

    // The links to `key` from the sessions it replaced; each `to` is `key`. Cached.
    const std::vector<Link>& predecessors(const std::string& key);
    // The links from `key` to the sessions that replaced it; empty unless `key` is an app session.
    std::vector<Link> successors(const std::string& key);
    // The app record's creation date, else the date of the session's first message.
    std::optional<Date> created(const std::string& key);
    // The session that started `key`: the app record's spawner, else its launcher.
    std::optional<std::string> parent(const std::string& key);
    // The sessions `key` started, undated first, then by creation.
    std::vector<std::string> children(const std::string& key);
    // The handover files related to the chain, in path order, with the chain sessions each names.
    std::vector<RelatedHandover> relatedHandovers();

private:
    void build();
    const std::string& text(const std::filesystem::path& file);
    std::optional<std::string> cwd(const std::string& key) const;
    std::vector<std::string> ownCliIds(const std::string& key) const;
    // The single app session behind an 8-digit prefix that may be replaced: archived or titled
    // with "(alt".
    std::optional<std::string> replaceable(const std::string& prefix) const;
    const std::map<std::string, std::vector<std::string>>& successorCandidates();
    void sortByCreation(std::vector<std::string>& keys);
    void scanHeads();

    std::shared_ptr<SessionIndex> index_;
    std::string start_;
    std::vector<std::string> nodes_;
    std::vector<Link> links_;
    std::vector<std::filesystem::path> handoverFiles_;
    std::map<std::filesystem::path, std::string> handoverText_;
    std::map<std::string, std::vector<Link>> predecessorCache_;
    std::optional<std::map<std::string, std::vector<std::string>>> successorCandidates_;
    bool headsScanned_ = false;
};

}  // namespace brinquell
