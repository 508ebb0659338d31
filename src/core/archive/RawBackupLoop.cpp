#include "archive/RawBackupLoop.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "archive/RawBackup.h"
#include "foundation/SystemError.h"
#include "platform/AppPaths.h"

namespace brinquell {

namespace {

// A clock that goes on while the machine sleeps, so a pass is not put off by a suspend.
std::chrono::nanoseconds bootTime() {
    timespec ts{};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

}  // namespace

RawBackupLoop::RawBackupLoop(Report report, Pass pass, std::chrono::milliseconds interval)
    : report_(std::move(report)), pass_(std::move(pass)), interval_(interval) {}

RawBackupLoop::~RawBackupLoop() {
    {
        std::lock_guard guard(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

RawBackupLoop::Pass RawBackupLoop::standardPass() {
    return [](const std::function<bool()>& shouldStop) {
        return RawBackup::sync(AppPaths::codeRoot(), shouldStop);
    };
}

void RawBackupLoop::start() {
    std::lock_guard guard(mutex_);
    if (thread_.joinable() || stopping_) return;
    thread_ = std::thread([this] { loop(); });
}

bool RawBackupLoop::isStarted() const {
    std::lock_guard guard(mutex_);
    return thread_.joinable();
}

void RawBackupLoop::loop() {
    // Background work: below the window's own threads (this thread only).
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
    auto stopRequested = [this] {
        std::lock_guard guard(mutex_);
        return stopping_;
    };
    while (!stopRequested()) {
        // Nothing may leave this thread: a pass that throws (memory running out) is a failed
        // pass, reported as such, and the loop goes on.
        RawArchive::SyncResult result;
        try {
            result = pass_(stopRequested);
        } catch (const std::bad_alloc&) {
            result.failed = 1;
            result.failureCauses.insert(SystemError::describe(ENOMEM));
        } catch (const std::exception& e) {
            result.failed = 1;
            result.failureCauses.insert(SystemError::message(e));
        } catch (...) {
            result.failed = 1;
            result.failureCauses.insert(SystemError::describe(EIO));
        }
        if (report_ && !stopRequested()) report_(result);
        auto deadline = bootTime() + interval_;
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            auto left = deadline - bootTime();
            if (left <= std::chrono::nanoseconds::zero()) break;
            wake_.wait_for(lock, std::min<std::chrono::nanoseconds>(left, std::chrono::minutes(1)));
        }
        if (stopping_) break;
    }
}

}  // namespace brinquell
