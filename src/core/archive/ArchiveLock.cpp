/*
 * Settles who may use the archive folder through one lock file and one marker file beside it. A
 * pass needs the exclusive lock and polls for the marker while it works. A window refused the
 * shared lock creates the marker, polls for the lock and withdraws the marker when its wait ends.
 */
#include "archive/ArchiveLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>
#include <thread>

#include "platform/AppPaths.h"

namespace brinquell::ArchiveLock {

namespace fs = std::filesystem;

fs::path directory() { return AppPaths::subdir(AppPaths::kCodeArchive); }

std::optional<files::FileLock> acquireForAgent() { return acquireForAgent(directory()); }

std::optional<files::FileLock> acquireForAgent(const fs::path& dir) {
    auto lock = files::FileLock::open(dir / std::string(lockName));
    if (!lock || !lock->tryLock(files::FileLock::Mode::exclusive)) return std::nullopt;
    // A request left behind by a window that ended before removing it.
    std::error_code ec;
    // Only with the lock held: a refused pass doing this would cancel a window's request to the
    // running one.
    fs::remove(dir / std::string(stopRequestName), ec);
    return lock;
}

bool heldByAnotherPass(const fs::path& dir) {
    const fs::path file = dir / std::string(lockName);
    std::error_code ec;
    // A failed check also counts as not held.
    if (!fs::exists(file, ec)) return false;
    auto lock = files::FileLock::open(file);
    return lock && !lock->tryLock(files::FileLock::Mode::shared);
}

bool stopRequested() { return stopRequested(directory()); }

bool stopRequested(const fs::path& dir) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(dir / std::string(stopRequestName), ec));
}

void AppSide::acquire(const fs::path& dir, int retries, std::chrono::milliseconds interval,
                      const std::function<bool()>& shouldStop) {
    // Held through the whole wait, so hasDescriptor() and isLocked() can block as long: 240 × 250
    // ms = 60 s by default.
    std::lock_guard guard(mutex_);
    if (lock_) return;  // one attempt per process, whatever it achieved
    lock_ = files::FileLock::open(dir / std::string(lockName));
    if (!lock_) return;  // the next reload tries again
    if (lock_->tryLock(files::FileLock::Mode::shared)) return;

    fs::path request = dir / std::string(stopRequestName);
    // Existence alone is the signal; if creation fails, the loop still waits for the pass to end
    // by itself.
    int fd = ::open(request.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
    for (int i = 0; i < retries; ++i) {
        if (shouldStop && shouldStop()) break;
        std::this_thread::sleep_for(interval);
        if (lock_->tryLock(files::FileLock::Mode::shared)) break;
    }
    std::error_code ec;
    fs::remove(request, ec);
}

bool AppSide::hasDescriptor() const {
    std::lock_guard guard(mutex_);
    // Stays true when the lock itself was refused.
    return lock_.has_value();
}

bool AppSide::isLocked() const {
    std::lock_guard guard(mutex_);
    return lock_ && lock_->isLocked();
}

}  // namespace brinquell::ArchiveLock
