#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "model/Library.h"
#include "model/SearchIndex.h"
#include "model/SessionPoll.h"

namespace brinquell {

class ArchiveServices;
class WorkQueue;

// The library's loading and merging: reads the claude.ai exports and the conversation archive
// off the main thread, merges them, and imports exports. Holds the loading state the window shows.
class LibraryLoader : public QObject {
    Q_OBJECT

public:
    // What one reload found.
    struct Result {
        ConversationMap merged;
        // The rows of `merged` (Library::deriveSummaries), worked out beside it.
        std::vector<ConversationSummary> summaries;
        // The search texts of `merged`, built beside it so that the conversations are never
        // copied for the index; none when the reload was stopped.
        std::shared_ptr<SearchTextIndex> index;
        std::filesystem::path root;
        std::filesystem::path imageDir;
        std::filesystem::path archiveDir;
        // The session files as the load listed them before reading: where live watching starts.
        SessionPoll::Snapshot listing;
    };

    // `services` may be null (then no archive lock is taken and no raw backup started).
    LibraryLoader(WorkQueue& work, ArchiveServices* services, QObject* parent = nullptr);

    bool isLoading() const { return isLoading_; }
    const QString& status() const { return status_; }

    // Starts a reload; a call while one runs does nothing. Ends in `loaded`, then idle.
    void reload();
    // Copies an export into the exports folder, then reloads (once more after a reload that
    // runs meanwhile); a failure ends in `importFailed`, success in `imported`.
    void importClaudeAIExport(const std::filesystem::path& from);

signals:
    void isLoadingChanged();
    void statusChanged();
    // On the main thread, before the loading state goes back to idle.
    void loaded(std::shared_ptr<brinquell::LibraryLoader::Result> result);
    void importFailed(const QString& message);
    // An import brought `count` new or changed chats, 0 when all were there already (its reload
    // follows unless the same export was kept before).
    void imported(int count);

private:
    Result loadBothSources(std::uint64_t generation);
    void finish(std::uint64_t generation, std::shared_ptr<Result> result);
    void setIsLoading(bool loading);
    void setStatus(const QString& status);

    WorkQueue& work_;
    ArchiveServices* services_;
    bool isLoading_ = false;
    QString status_;
    std::uint64_t generation_ = 0;
    bool reloadAfterCurrent_ = false;
};

}  // namespace brinquell
