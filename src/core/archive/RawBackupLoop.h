#pragma once

// The window's raw backup: one pass at once, then one pass 10,800 seconds after each pass has
// ended, on a thread of its own at low priority. Each pass reads the projects folder afresh, so
// a newly chosen folder is copied without a restart.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "archive/RawArchive.h"

namespace brinquell {

class RawBackupLoop {
public:
    // One pass with a stop test; the standard one is RawBackup::sync over AppPaths::codeRoot().
    using Pass = std::function<RawArchive::SyncResult(const std::function<bool()>& shouldStop)>;
    // Called on the loop's thread after every pass.
    using Report = std::function<void(const RawArchive::SyncResult&)>;

    static constexpr std::chrono::seconds standardInterval{10'800};

    explicit RawBackupLoop(Report report = {}, Pass pass = standardPass(),
                           std::chrono::milliseconds interval = standardInterval);
    // Asks a running pass to stop before its next file, wakes the sleep and joins.
    ~RawBackupLoop();
    RawBackupLoop(const RawBackupLoop&) = delete;
    RawBackupLoop& operator=(const RawBackupLoop&) = delete;

    // Starts the loop; later calls do nothing.
    void start();
    bool isStarted() const;

    static Pass standardPass();

private:
    void loop();

    Report report_;
    Pass pass_;
    std::chrono::milliseconds interval_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace brinquell
