#pragma once

// Keeps the window and the background archiving pass apart: an advisory lock on
// "code-archive/gui.lock" (exclusive for a pass, shared for windows) and the marker file
// "code-archive/stop-request" by which a window asks a running pass to stop.

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>

#include "foundation/Files.h"

namespace brinquell::ArchiveLock {

inline constexpr std::string_view lockName = "gui.lock";
inline constexpr std::string_view stopRequestName = "stop-request";
inline constexpr int appRetries = 240;
inline constexpr std::chrono::milliseconds appRetryInterval{250};

// The data directory's "code-archive" folder (created when missing).
std::filesystem::path directory();

// The pass's side: the lock held exclusively, or nothing when a window or another pass holds it
// or the lock file cannot be opened. Removes a stale stop request once it holds the lock. The
// descriptor is close-on-exec.
std::optional<files::FileLock> acquireForAgent();
std::optional<files::FileLock> acquireForAgent(const std::filesystem::path& dir);

// After acquireForAgent failed: whether the lock is held exclusively, which only a pass does
// (windows hold it shared, so a shared attempt then still succeeds and is given up at once).
bool heldByAnotherPass(const std::filesystem::path& dir);

// Whether a stop request exists.
bool stopRequested();
bool stopRequested(const std::filesystem::path& dir);

// One window's side of the lock: at the first call that can open the lock file, takes the lock
// shared; when a pass holds it, asks it to stop and retries every 250 ms up to 240 times, then
// goes on with or without the lock. Later calls return at once. Blocks for up to about a minute:
// never call it on the main thread. The window keeps one for the life of the process.
class AppSide {
public:
    // `shouldStop` is asked between retries: the wait ends early (without the lock) when the
    // program quits.
    void acquire(const std::filesystem::path& dir, int retries = appRetries,
                 std::chrono::milliseconds interval = appRetryInterval,
                 const std::function<bool()>& shouldStop = {});
    // The lock file is open (it then stays open for the life of this object).
    bool hasDescriptor() const;
    bool isLocked() const;

private:
    mutable std::mutex mutex_;
    std::optional<files::FileLock> lock_;
};

}  // namespace brinquell::ArchiveLock
