#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/ClaudeCodeImporter.h"

namespace brinquell {

// The comparison behind watching the session folder: a snapshot of the listed session files,
// and at each check the paths that are new, changed in size or date, or gone. Not thread-safe:
// the poller calls it from its one worker. No file is opened, only listed.
class SessionPoll {
public:
    using Snapshot = std::unordered_map<std::string, ClaudeCodeImporter::SessionFile>;

    // Lists the root at once; the files found count as known and are not reported.
    explicit SessionPoll(std::filesystem::path root);
    // Starts from a listing made earlier (the one a load read from): a file that changed since
    // is reported by the first check.
    SessionPoll(std::filesystem::path root, Snapshot known);

    // Lists again and returns the report (empty when nothing changed): new and changed paths
    // first, then vanished ones.
    std::vector<std::string> check();
    // Looks again at these paths only (files that grew lately), between two full checks: the
    // known ones changed in size or date, or gone, are reported, and what is known of them is
    // renewed, so that the next full check does not report them again. Unknown paths are left
    // to the full check.
    std::vector<std::string> checkPaths(const std::vector<std::string>& paths);

    const std::filesystem::path& root() const { return root_; }

    static Snapshot snapshot(const std::filesystem::path& root);
    static Snapshot snapshot(std::vector<ClaudeCodeImporter::SessionFile> files);
    static std::vector<std::string> compare(const Snapshot& known, const Snapshot& fresh);

private:
    std::filesystem::path root_;
    Snapshot known_;
};

}  // namespace brinquell
