/*
 * Turns a session file's path into an update: a reader kept per path takes in the lines appended
 * since its last reading, its parser gives the conversation so far, and archive() hands that to
 * CodeArchive::store when the caller asks.
 */
#include "archive/LiveSessionReaders.h"

#include <system_error>

#include "archive/CodeArchive.h"

namespace brinquell {

namespace fs = std::filesystem;

LiveSessionReaders::LiveSessionReaders(fs::path imageDir, fs::path cacheDir)
    : imageDir_(std::move(imageDir)), cacheDir_(std::move(cacheDir)) {}

ClaudeCodeImporter::IncrementalSession LiveSessionReaders::freshReader(const std::string& path,
                                                                       std::uint64_t budget) const {
    ClaudeCodeImporter::IncrementalSession reader(fs::path(path), imageDir_);
    reader.readBudget = budget;
    return reader;
}

LiveSessionReaders::Update LiveSessionReaders::update(const std::string& path, std::uint64_t budget) {
    std::error_code ec;
    bool exists = fs::exists(fs::path(path), ec);
    // A missing file leaves `ec` clear; when the check itself fails, `ec` is set and the reader is
    // kept, as the file may still be there.
    if (!exists && !ec) {
        sessions_.erase(path);
        Update u;
        u.kind = Update::Kind::removed;
        u.path = path;
        return u;
    }

    // readNewLines() changes nothing when it fails, so the stored reader is used in place.
    ClaudeCodeImporter::IncrementalSession* reader = nullptr;
    auto stored = sessions_.find(path);
    if (stored != sessions_.end()) {
        auto before = stored->second.offset;
        // Set on every call, since a stored reader still holds the previous call's budget.
        stored->second.readBudget = budget;
        if (stored->second.readNewLines()) {
            if (stored->second.offset == before) return Update::unchanged();
        } else {
            // Unreadable now, or shorter than what was read: start again from the beginning.
            auto fresh = freshReader(path, budget);
            if (!fresh.readNewLines()) return Update::unchanged();
            // Replaced only once the fresh reading succeeded, so a failure keeps the old reader
            // and its offset.
            stored->second = std::move(fresh);
        }
        reader = &stored->second;
    } else {
        auto fresh = freshReader(path, budget);
        if (!fresh.readNewLines()) return Update::unchanged();
        reader = &sessions_.emplace(path, std::move(fresh)).first->second;
    }

    Update u;
    u.path = path;
    // Set before the early return below: an update without a conversation stays `unchanged` but
    // still tells that the file holds more.
    u.more = reader->stoppedEarly;
    // The parser gets the name of the file's folder: "proj" for "/p/proj/a.jsonl".
    auto conversation = reader->parser.finish(fs::path(path).parent_path().filename().string());
    if (!conversation) return u;
    u.kind = Update::Kind::changed;
    u.readBytes = reader->offset;
    u.conversation = std::make_shared<const Conversation>(std::move(*conversation));
    return u;
}

void LiveSessionReaders::archive(const Update& update, const fs::path& cacheDir) {
    if (update.kind != Update::Kind::changed || !update.conversation) return;
    CodeArchive::store(*update.conversation, fs::path(update.path), cacheDir,
                       static_cast<std::int64_t>(update.readBytes));
}

}  // namespace brinquell
