/*
 * Detects changes in a session folder by comparing file listings. known_ holds the last state
 * seen, keyed by path, and both checks renew it as they report. A change is therefore reported
 * once, by whichever check meets it first.
 */
#include "model/SessionPoll.h"

#include <sys/stat.h>

namespace brinquell {

// known_ is listed from root_, not from the moved parameter, so root_ must stay declared before
// it.
SessionPoll::SessionPoll(std::filesystem::path root) : root_(std::move(root)), known_(snapshot(root_)) {}

SessionPoll::SessionPoll(std::filesystem::path root, Snapshot known) : root_(std::move(root)), known_(std::move(known)) {}

std::vector<std::string> SessionPoll::check() {
    Snapshot fresh = snapshot(root_);
    auto report = compare(known_, fresh);
    known_ = std::move(fresh);
    return report;
}

std::vector<std::string> SessionPoll::checkPaths(const std::vector<std::string>& paths) {
    std::vector<std::string> report;
    for (const auto& path : paths) {
        auto it = known_.find(path);
        if (it == known_.end()) continue;
        struct stat st {};
        // A path that can no longer be read or is not a regular file counts as gone, and is erased
        // so that check() does not report it again.
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            known_.erase(it);
            report.push_back(path);
            continue;
        }
        const Date modified = modificationDate(st);
        const auto size = static_cast<std::int64_t>(st.st_size);
        if (it->second.size == size && it->second.modified == modified) continue;
        it->second.size = size;
        it->second.modified = modified;
        report.push_back(path);
    }
    return report;
}

SessionPoll::Snapshot SessionPoll::snapshot(const std::filesystem::path& root) {
    return snapshot(ClaudeCodeImporter::listSessionFiles(root));
}

SessionPoll::Snapshot SessionPoll::snapshot(std::vector<ClaudeCodeImporter::SessionFile> files) {
    Snapshot s;
    for (auto& f : files) {
        // The key is taken before the file record is moved into the map.
        std::string key = f.url.string();
        s.insert_or_assign(std::move(key), std::move(f));
    }
    return s;
}

std::vector<std::string> SessionPoll::compare(const Snapshot& known, const Snapshot& fresh) {
    std::vector<std::string> report;
    for (const auto& [path, file] : fresh) {
        auto it = known.find(path);
        // Any difference counts, including a smaller size or an older date.
        if (it != known.end() && it->second.size == file.size && it->second.modified == file.modified) continue;
        report.push_back(path);
    }
    for (const auto& [path, file] : known)
        if (!fresh.count(path)) report.push_back(path);
    return report;
}

}  // namespace brinquell
