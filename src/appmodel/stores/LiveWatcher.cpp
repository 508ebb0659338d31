#include "stores/LiveWatcher.h"

#include "foundation/Text.h"
#include "model/SessionPoll.h"

namespace brinquell {

namespace fs = std::filesystem;

namespace {

// The one spelling of a folder for comparisons: lexically normal, no trailing separator.
fs::path standardized(const fs::path& p) {
    fs::path n = p.lexically_normal();
    if (!n.has_filename() && n.has_parent_path() && n != n.root_path()) n = n.parent_path();
    return n;
}

}  // namespace

LiveWatcher::LiveWatcher(QObject* parent) : QObject(parent) {
    timer_.setTimerType(Qt::CoarseTimer);
    timer_.setInterval(kPollIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &LiveWatcher::poll);
}

LiveWatcher::~LiveWatcher() {
    timer_.stop();
    work_.stop();
    work_.waitForDone();
}

void LiveWatcher::start(const fs::path& root, const fs::path& imageDir, const fs::path& archiveDir,
                        std::optional<SessionPoll::Snapshot> known) {
    if (root_ && *root_ == root) return;
    const bool wasLive = root_.has_value();
    root_ = root;
    ++generation_;
    pending_.clear();
    listing_ = std::make_shared<Listing>(Listing{root, nullptr});
    readers_ = std::make_shared<LiveSessionReaders>(imageDir, archiveDir);
    if (known) {
        // Growth between the caller's listing and now is news.
        listing_->poll = std::make_unique<SessionPoll>(root, std::move(*known));
    } else {
        // The first listing only learns what is there.
        work_.post([listing = listing_, stop = work_.stopToken()] {
            if (!stop.isCancelled()) listing->poll = std::make_unique<SessionPoll>(listing->root);
        });
    }
    timer_.start();
    if (!wasLive) emit isLiveChanged();
}

void LiveWatcher::poll() {
    if (pollRunning_ || !listing_) return;
    pollRunning_ = true;
    work_.post([this, listing = listing_, generation = generation_, stop = work_.stopToken()] {
        std::vector<std::string> report;
        if (!stop.isCancelled() && listing->poll) report = listing->poll->check();
        QMetaObject::invokeMethod(
            this,
            [this, generation, report = std::move(report)] {
                pollRunning_ = false;
                if (generation == generation_ && !report.empty()) enqueue(report);
            },
            Qt::QueuedConnection);
    });
}

void LiveWatcher::enqueue(const std::vector<std::string>& paths) {
    if (!root_) return;
    const fs::path rootPath = standardized(*root_);
    for (const auto& p : paths) {
        if (!text::endsWith(p, ".jsonl")) continue;
        if (standardized(fs::path(p).parent_path().parent_path()) != rootPath) continue;
        pending_.insert(p);
    }
    if (pending_.empty() || flushRunning_) return;
    flushRunning_ = true;
    QTimer::singleShot(0, this, &LiveWatcher::flush);
}

void LiveWatcher::flush() {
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
            if (stop.isCancelled()) return;
            updates.push_back(readers->update(p));
        }
        QMetaObject::invokeMethod(
            this,
            [this, generation, updates = std::move(updates)]() mutable {
                if (generation != generation_) {
                    batchApplied();
                    return;
                }
                emit updated(std::move(updates));
            },
            Qt::QueuedConnection);
    });
}

void LiveWatcher::batchApplied() {
    flushRunning_ = false;
    if (!pending_.empty()) {
        flushRunning_ = true;
        QTimer::singleShot(0, this, &LiveWatcher::flush);
    }
}

}  // namespace brinquell
