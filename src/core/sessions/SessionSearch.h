#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Date.h"

namespace brinquell {

class SessionIndex;

}

// The full-text search over every Claude Code session the index knows, live and archived. The
// command-line command and the MCP tool both call it and print the hits themselves.
namespace brinquell::SessionSearch {

// One matching message.
struct Hit {
    std::optional<std::string> session;   // the app session key that lists `cli`
    std::string cli;                      // the CLI id of the transcript
    std::string titel;                    // the app session's title, else the conversation's
    std::optional<std::string> projekt;   // the conversation's project
    std::optional<Date> datum;            // the message's date
    std::string rolle;                    // "Claude", or who gave the prompt
    std::string auszug;                   // one line around the first match
    bool archiviert = false;              // only in the archive, or the app session is archived
    std::optional<int> trefferInSession;  // set by bestPerSession

    // `session`, else "cli:" + `cli`: the key hits are grouped and counted by.
    std::string sessionKey() const;

    bool operator==(const Hit&) const = default;
};

// The JSON form: the field names as keys, optional fields left out, the date in ISO 8601.
nlohmann::json toJson(const Hit& hit);

struct SearchRequest {
    std::string raw;                       // the search text as given
    std::optional<std::string> project;    // folded; a session's project or working folder must contain it
    std::optional<Date> since;             // messages dated earlier are left out
    bool includeNoise = false;             // also wake-ups, system notes and the like
    std::set<std::string> excluded;        // CLI ids not to search
    // Runs when a cache file has been opened, before its bytes are read (tests change the file there).
    std::function<void(const std::filesystem::path&)> afterCacheOpened;
};

// Progress note, one line ("Durchsuche N Verläufe (A nur im Archiv, F frisch einzulesen) …").
using Note = std::function<void(std::string_view)>;

// Every message that contains all terms, newest first (undated ones last). A live session with a
// current archive cache is read from the cache. Files that do not hold every needle in their
// folded bytes are never parsed; the rest are searched in parallel, largest first. Throws
// nothing: what cannot be read gives no hits.
std::vector<Hit> searchHits(SessionIndex& index, const SearchRequest& request, const Note& note = {});

// The first hit of each session in the given order, with the session's number of hits.
std::vector<Hit> bestPerSession(const std::vector<Hit>& hits);

// text::fold of a message's text, with the runs of ASCII between its other characters only
// lower-cased (the same result, much faster on long texts with a few umlauts).
std::string foldForSearch(std::string_view text);

// The CLI ids of the Claude Code session that is calling, from "CLAUDE_CODE_HOST_SESSION_ID" (a
// "cli:" id, or an app session whose CLI ids all count) and "CLAUDE_CODE_SESSION_ID".
std::set<std::string> ownSessionClis(const SessionIndex& index);

}  // namespace brinquell::SessionSearch
