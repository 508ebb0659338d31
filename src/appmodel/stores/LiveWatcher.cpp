/*
 * Turns file changes below a folder into batches of readings. Two timers ask for checks, runPoll
 * makes them on the work queue, and the reported paths gather in pending_ until flush has them
 * read and emits the result. flushRunning_ stays set from the first waiting path until the
 * receiver calls batchApplied, so a receiver that never calls it halts the reading. Each batch
 * also leaves its newest readings in unarchived_, which writeArchive empties one file at a time on
 * a second queue. The state is changed on the main thread; jobs get copies or shared pointers.
 */
#include "stores/LiveWatcher.h"

#include "foundation/Text.h"
#include "model/SessionPoll.h"

namespace brinquell {

namespace fs = std::filesystem;

namespace {

// The one spelling of a folder for comparisons: lexically normal, no trailing separator.
fs::path standardized(const fs::path& p) {
    // Normalizing keeps a trailing separator: "/a/b/../c/" becomes "/a/c/", whose filename is
    // empty, and the parent step then gives "/a/c". A root stays as it is.
    fs::path n = p.lexically_normal();
    if (!n.has_filename() && n.has_parent_path() && n != n.root_path()) n = n.parent_path();
    return n;
}

}  // namespace

LiveWatcher::LiveWatcher(QObject* parent) : QObject(parent) {
    clock_.start();
    timer_.setTimerType(Qt::CoarseTimer);
    timer_.setInterval(kPollIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &LiveWatcher::poll);
    growingTimer_.setInterval(kGrowingPollMs);
    connect(&growingTimer_, &QTimer::timeout, this, &LiveWatcher::pollGrowing);
    archiveTimer_.setSingleShot(true);
    connect(&archiveTimer_, &QTimer::timeout, this, &LiveWatcher::writeArchive);
}

// The jobs capture a bare `this`, so both queues must be idle before the members go. Both are told
// to stop before either is waited for, so they wind down side by side.
LiveWatcher::~LiveWatcher() {
    timer_.stop();
    growingTimer_.stop();
    archiveTimer_.stop();
    work_.stop();
    archiveWork_.stop();
    work_.waitForDone();
    archiveWork_.waitForDone();
}

void LiveWatcher::start(const fs::path& root, const fs::path& imageDir, const fs::path& archiveDir,
                        std::optional<SessionPoll::Snapshot> known) {
    if (root_ && *root_ == root) return;
    const bool wasLive = root_.has_value();
    root_ = root;
    // Jobs posted for the former folder carry the old number, by which their results are
    // recognized. pollRunning_ and flushRunning_ are left alone here, because those jobs still
    // come back and clear them.
    ++generation_;
    pending_.clear();
    growing_.clear();
    growingTimer_.stop();
    // A new object instead of a changed one: a job still running keeps the old listing through its
    // own pointer.
    listing_ = std::make_shared<Listing>(Listing{root, nullptr});
    readers_ = std::make_shared<LiveSessionReaders>(imageDir, archiveDir);
    if (known) {
        // Growth between the caller's listing and now is news.
        listing_->poll = std::make_unique<SessionPoll>(root, std::move(*known));
    } else {
        // The first listing only learns what is there.
        work_.post([listing = listing_, stop = work_.stopToken()] {
            // The queue is serial, so this job runs before the check of any later poll, which
            // needs the listing made.
            if (!stop.isCancelled()) listing->poll = std::make_unique<SessionPoll>(listing->root);
        });
    }
    timer_.start();
    if (!wasLive) emit isLiveChanged();
}

void LiveWatcher::setHeld(bool held) {
    held_ = held;
    if (!held) writeArchive();
}

void LiveWatcher::poll() {
    runPoll([](SessionPoll& poll) { return poll.check(); });
}

void LiveWatcher::runPoll(std::function<std::vector<std::string>(SessionPoll&)> check) {
    // Both timers share this flag. A tick that meets a running check is dropped, not queued, so
    // slow listings do not pile up.
    if (pollRunning_ || !listing_) return;
    pollRunning_ = true;
    work_.post([this, listing = listing_, generation = generation_, stop = work_.stopToken(),
                check = std::move(check)] {
        std::vector<std::string> report;
        if (!stop.isCancelled() && listing->poll) report = check(*listing->poll);
        QMetaObject::invokeMethod(
            this,
            [this, generation, report = std::move(report)] {
                // Cleared for an outdated result too, otherwise no check would run again after a
                // change of folder.
                pollRunning_ = false;
                if (generation == generation_ && !report.empty()) enqueue(report);
            },
            Qt::QueuedConnection);
    });
}

void LiveWatcher::pollGrowing() {
    const qint64 now = clock_.elapsed();
    std::vector<std::string> paths;
    for (auto it = growing_.begin(); it != growing_.end();) {
        // A file last reported at 10000 ms is still looked at when the clock shows 13000 and
        // dropped from 13001 on.
        if (now - it->second > kGrowingForMs) {
            it = growing_.erase(it);
        } else {
            paths.push_back(it->first);
            ++it;
        }
    }
    if (paths.empty()) {
        growingTimer_.stop();
        return;
    }
    runPoll([paths = std::move(paths)](SessionPoll& poll) { return poll.checkPaths(paths); });
}

void LiveWatcher::enqueue(const std::vector<std::string>& paths) {
    if (!root_) return;
    const fs::path rootPath = standardized(*root_);
    const qint64 now = clock_.elapsed();
    for (const auto& p : paths) {
        if (!text::endsWith(p, ".jsonl")) continue;
        // Session files lie exactly one folder below the root: with root "/p", "/p/x/s.jsonl"
        // passes, while "/p/s.jsonl" and "/p/x/y/s.jsonl" do not.
        if (standardized(fs::path(p).parent_path().parent_path()) != rootPath) continue;
        pending_.insert(p);
        growing_[p] = now;
    }
    if (!growing_.empty() && !growingTimer_.isActive()) growingTimer_.start();
    // While a batch is under way, paths only gather in the set, where repeated reports of one file
    // merge; batchApplied picks them up.
    if (pending_.empty() || flushRunning_) return;
    flushRunning_ = true;
    QTimer::singleShot(0, this, &LiveWatcher::flush);
}

void LiveWatcher::flush() {
    // flushRunning_ stays set during the retries, so enqueue cannot start a second chain of them.
    if (held_) {
        QTimer::singleShot(kFlushRetryMs, this, &LiveWatcher::flush);
        return;
    }
    if (pending_.empty() || !readers_) {
        flushRunning_ = false;
        return;
    }
    std::vector<std::string> paths(pending_.begin(), pending_.end());
    pending_.clear();
    work_.post([this, readers = readers_, generation = generation_, paths = std::move(paths),
                stop = work_.stopToken()] {
        std::vector<Update> updates;
        updates.reserve(paths.size());
        for (const auto& p : paths) {
            // Leaves without reporting back, so flushRunning_ stays set. That is harmless because
            // work_ is stopped only in the destructor.
            if (stop.isCancelled()) return;
            updates.push_back(readers->update(p, kBatchBytes));
        }
        QMetaObject::invokeMethod(
            this,
            [this, generation, updates = std::move(updates)]() mutable {
                // The readings are dropped, but the batch must still be closed, or the new
                // folder's paths would never be read.
                if (generation != generation_) {
                    batchApplied();
                    return;
                }
                // Has to come before the signal, which gives the vector away, and whose receiver
                // may call batchApplied at once: the files with more to read must be in pending_
                // by then.
                batchRead(updates);
                emit updated(std::move(updates));
            },
            Qt::QueuedConnection);
    });
}

void LiveWatcher::batchRead(std::vector<Update>& updates) {
    for (const auto& u : updates) {
        // The rest of a file that grew by more than a batch is read as soon as this one is in.
        if (u.more) pending_.insert(u.path);
        // A newer reading replaces one still waiting, and a removed file loses its waiting one.
        if (u.kind == Update::Kind::changed) unarchived_[u.path] = u;
        else if (u.kind == Update::Kind::removed) unarchived_.erase(u.path);
    }
    writeArchive();
}

void LiveWatcher::batchApplied() {
    flushRunning_ = false;
    if (!pending_.empty()) {
        flushRunning_ = true;
        QTimer::singleShot(0, this, &LiveWatcher::flush);
    }
}

// Starts at most one write per call; the finished job calls again for the next file. A file not
// written before is due at once. One written at 20000 ms is due at 25000, so a call at 22000 notes
// a wait of 3000 and goes on looking for a file that is due.
void LiveWatcher::writeArchive() {
    if (archiveRunning_ || unarchived_.empty() || !readers_) return;
    if (held_) return;  // setHeld(false) comes back here
    const qint64 now = clock_.elapsed();
    qint64 wait = -1;
    for (auto it = unarchived_.begin(); it != unarchived_.end(); ++it) {
        const auto at = archivedAt_.find(it->first);
        const qint64 due = at == archivedAt_.end() ? now : at->second + kArchiveIntervalMs;
        if (due > now) {
            wait = wait < 0 ? due - now : std::min(wait, due - now);
            continue;
        }
        // The newest reading of the file, written whole; the readings before it never are.
        Update update = std::move(it->second);
        // Ends the use of `it`; the path is read from the moved-out update from here on.
        unarchived_.erase(it);
        archivedAt_[update.path] = now;
        archiveRunning_ = true;
        archiveWork_.post(
            [this, update = std::move(update), dir = readers_->cacheDir(), stop = archiveWork_.stopToken()] {
                if (!stop.isCancelled()) LiveSessionReaders::archive(update, dir);
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        archiveRunning_ = false;
                        writeArchive();
                    },
                    Qt::QueuedConnection);
            });
        return;
    }
    // Only an earlier time replaces a running timer: with 4000 ms left and a wait of 1500 it
    // restarts, with 1000 left it runs on, and that call works out the next wait.
    if (wait >= 0 && (!archiveTimer_.isActive() || archiveTimer_.remainingTime() > wait))
        archiveTimer_.start(static_cast<int>(wait));
}

}  // namespace brinquell
