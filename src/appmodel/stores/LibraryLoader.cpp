#include "stores/LibraryLoader.h"

#include "archive/CodeArchive.h"
#include "foundation/SystemError.h"
#include "foundation/ThreadPool.h"
#include "foundation/Files.h"
#include "model/ClaudeAIImporter.h"
#include "model/ImageStore.h"
#include "platform/AppPaths.h"
#include "stores/ArchiveServices.h"
#include "stores/WorkQueue.h"

namespace brinquell {

namespace fs = std::filesystem;

LibraryLoader::LibraryLoader(WorkQueue& work, ArchiveServices* services, QObject* parent)
    : QObject(parent), work_(work), services_(services) {}

void LibraryLoader::reload() {
    if (isLoading_) return;
    const auto generation = ++generation_;
    setIsLoading(true);
    setStatus(tr("Lade Chats …"));
    work_.post([this, generation] {
        auto result = std::make_shared<Result>(loadBothSources(generation));
        QMetaObject::invokeMethod(this, [this, generation, result] { finish(generation, result); },
                                  Qt::QueuedConnection);
    });
}

LibraryLoader::Result LibraryLoader::loadBothSources(std::uint64_t generation) {
    Result r;
    const CancelToken stop = work_.stopToken();
    r.root = AppPaths::codeRoot();
    auto exportsDir = AppPaths::subdir("exports");
    r.archiveDir = AppPaths::subdir(AppPaths::kCodeArchive);
    r.imageDir = ImageStore::directory();

    // The claude.ai exports are read on the core's pool beside the lock and the archive load.
    auto claudeAI = ThreadPool::shared().submit([exportsDir] { return ClaudeAIImporter::loadAll(exportsDir); });

    if (services_ && !stop.isCancelled()) services_->takeArchiveLock(stop);

    auto progress = [this, generation](std::size_t done, std::size_t total) {
        QMetaObject::invokeMethod(
            this,
            [this, generation, done, total] {
                // A report that arrives after its reload ended changes nothing.
                if (!isLoading_ || generation_ != generation) return;
                setStatus(tr("Claude-Code-Sitzungen: %1 von %2")
                              .arg(static_cast<qulonglong>(done))
                              .arg(static_cast<qulonglong>(total)));
            },
            Qt::QueuedConnection);
    };
    CodeArchive::Loaded claudeCode;
    if (!stop.isCancelled())
        claudeCode = CodeArchive::load(r.root, r.archiveDir,
                                       {.shouldStop = [stop] { return stop.isCancelled(); },
                                        .progress = progress,
                                        .imageDir = r.imageDir});
    r.listing = SessionPoll::snapshot(std::move(claudeCode.listing));

    auto fromExports = claudeAI.get();
    if (stop.isCancelled()) return r;  // the program quits: nothing is shown any more
    r.merged = Library::merge(std::move(fromExports), std::move(claudeCode.conversations));
    r.summaries = Library::deriveSummaries(r.merged);
    if (stop.isCancelled()) return r;
    r.index = std::make_shared<SearchTextIndex>(SearchIndex::build(r.merged));
    return r;
}

void LibraryLoader::finish(std::uint64_t generation, std::shared_ptr<Result> result) {
    if (generation != generation_) return;
    if (!result->index) {
        // Stopped on the way: the program quits, nothing is shown.
        setIsLoading(false);
        return;
    }
    emit loaded(result);
    if (services_) services_->startRawBackupLoop();
    setIsLoading(false);
    setStatus(QString());
    if (reloadAfterCurrent_) {
        // An import finished while this reload ran: show what it brought.
        reloadAfterCurrent_ = false;
        reload();
    }
}

void LibraryLoader::importClaudeAIExport(const fs::path& from) {
    work_.post([this, from] {
        std::optional<std::string> error;
        ClaudeAIImporter::ImportOutcome outcome;
        try {
            ClaudeAIImporter::importExport(from, AppPaths::subdir("exports"), &outcome);
        } catch (const std::exception& e) {
            // A file-system cause in the window's language, not the library's English.
            error = SystemError::message(e);
        }
        QMetaObject::invokeMethod(
            this,
            [this, error, outcome] {
                if (error) {
                    emit importFailed(QString::fromStdString(*error));
                    return;
                }
                // The user is told how many chats came in: none when all were there already.
                emit imported(int(outcome.newChats));
                // Content kept before is in the library already.
                if (outcome.alreadyKept) return;
                if (isLoading_) reloadAfterCurrent_ = true;
                else reload();
            },
            Qt::QueuedConnection);
    });
}

void LibraryLoader::setIsLoading(bool loading) {
    if (loading == isLoading_) return;
    isLoading_ = loading;
    emit isLoadingChanged();
}

void LibraryLoader::setStatus(const QString& status) {
    if (status == status_) return;
    status_ = status;
    emit statusChanged();
}

}  // namespace brinquell
