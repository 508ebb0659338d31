#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "archive/ArchiveLock.h"
#include "foundation/ThreadPool.h"

namespace brinquell {

class RawBackupLoop;

// What the window keeps for as long as the process runs, made once in main: the window's side of
// the archive lock and the raw-backup loop. The library store calls both at its reloads.
class ArchiveServices {
public:
    ArchiveServices();
    // Stops the raw-backup loop: a pass ends between two chunks of the file it copies.
    ~ArchiveServices();
    ArchiveServices(const ArchiveServices&) = delete;
    ArchiveServices& operator=(const ArchiveServices&) = delete;

    // The window's shared side of the lock, taken at the first call that can open the lock file
    // and kept for the life of the process; a running background pass is asked to stop and
    // waited for (up to about a minute, or until stop() or `caller` is cancelled). Blocks: never
    // on the main thread.
    void takeArchiveLock(const CancelToken& caller);

    // The first call starts the loop: a pass at once, then one 10,800 seconds after each pass
    // ends. Each pass reads the projects folder afresh, so sessions of a newly chosen folder are
    // copied without a restart. Later calls do nothing; so do calls after stop().
    void startRawBackupLoop();
    bool rawBackupLoopStarted() const;

    // Hears, on the loop's thread, each cause of failed raw copies once for the life of the
    // process (a folder that refuses every file is one report, not one per file and pass). An
    // empty function stops the reports; once it returns, none is under way.
    using FailureReport = std::function<void(const std::string& cause)>;
    void setFailureReport(FailureReport report);

    // The program quits: the lock wait ends and the loop stops (a pass within one chunk).
    void stop();
    const CancelToken& stopToken() const { return stop_; }

private:
    CancelToken stop_;
    ArchiveLock::AppSide lock_;
    mutable std::mutex mutex_;
    std::unique_ptr<RawBackupLoop> loop_;
    std::mutex reportMutex_;
    FailureReport report_;
    std::set<std::string> reported_;
};

}  // namespace brinquell
