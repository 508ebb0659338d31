/*
 * Waits for the archive lock and runs at most one raw-backup loop, with stop_ ending both the wait
 * and any later start. mutex_ guards loop_, while reportMutex_ guards report_ and reported_.
 */
#include "stores/ArchiveServices.h"

#include "archive/RawBackupLoop.h"

namespace brinquell {

ArchiveServices::ArchiveServices() = default;

ArchiveServices::~ArchiveServices() { stop(); }

void ArchiveServices::takeArchiveLock(const CancelToken& caller) {
    lock_.acquire(ArchiveLock::directory(), ArchiveLock::appRetries, ArchiveLock::appRetryInterval,
                  [stop = stop_, caller] { return stop.isCancelled() || caller.isCancelled(); });
}

void ArchiveServices::startRawBackupLoop() {
    std::lock_guard lock(mutex_);
    if (loop_ || stop_.isCancelled()) return;
    loop_ = std::make_unique<RawBackupLoop>([this](const RawArchive::SyncResult& result) {
        std::lock_guard guard(reportMutex_);
        if (!report_) return;
        // report_ runs with reportMutex_ held, so it must not call setFailureReport, which locks
        // the same mutex.
        for (const auto& cause : result.failureCauses)
            if (reported_.insert(cause).second) report_(cause);
    });
    loop_->start();
}

void ArchiveServices::setFailureReport(FailureReport report) {
    std::lock_guard guard(reportMutex_);
    report_ = std::move(report);
}

bool ArchiveServices::rawBackupLoopStarted() const {
    std::lock_guard lock(mutex_);
    return loop_ != nullptr;
}

void ArchiveServices::stop() {
    // Cancelled before the loop is taken out: a start that gets mutex_ afterwards sees the token
    // and makes no new loop.
    stop_.cancel();
    std::unique_ptr<RawBackupLoop> loop;
    {
        std::lock_guard lock(mutex_);
        loop = std::move(loop_);
    }
    loop.reset();  // joins: the pass ends between two chunks
}

}  // namespace brinquell
