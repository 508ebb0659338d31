#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "archive/LiveSessionReaders.h"
#include "model/SessionPoll.h"
#include "stores/WorkQueue.h"

namespace brinquell {

// The library's live watching: lists the Claude Code projects folder at a fixed interval and
// reads the session files that are new, changed or gone with the incremental readers, which
// also write each changed conversation to the archive. The listing and the readers are touched
// only by this object's serial work queue; results come back on the main thread as `updated`.
class LiveWatcher : public QObject {
    Q_OBJECT

public:
    using Update = LiveSessionReaders::Update;
    static constexpr int kPollIntervalMs = 1500;
    static constexpr int kFlushRetryMs = 500;

    explicit LiveWatcher(QObject* parent = nullptr);
    ~LiveWatcher() override;

    // Starts watching `root`; nothing when it already watches that folder. `known` is the
    // listing the caller's view of the folder was read from (a load's): whatever differs from
    // it is reported at the first interval. Without it the first listing (made off the main
    // thread) counts as known.
    void start(const std::filesystem::path& root, const std::filesystem::path& imageDir,
               const std::filesystem::path& archiveDir, std::optional<SessionPoll::Snapshot> known = std::nullopt);
    bool isLive() const { return root_.has_value(); }

    // While held (a reload runs), changed paths wait and are looked at again every half second.
    void setHeld(bool held) { held_ = held; }

    // The receiver of `updated` has applied it: the next batch may be read.
    void batchApplied();

signals:
    void isLiveChanged();
    // One update per changed path, in the order read.
    void updated(std::vector<LiveSessionReaders::Update> updates);

private:
    void poll();
    void enqueue(const std::vector<std::string>& paths);
    void flush();

    std::optional<std::filesystem::path> root_;
    // The listing of the watched folder, made by the first job (the first listing reads the
    // folder) and touched only by the work queue.
    struct Listing {
        std::filesystem::path root;
        std::unique_ptr<SessionPoll> poll;
    };
    std::shared_ptr<Listing> listing_;
    std::shared_ptr<LiveSessionReaders> readers_;
    std::set<std::string> pending_;
    bool pollRunning_ = false;
    bool flushRunning_ = false;
    bool held_ = false;
    std::uint64_t generation_ = 0;  // one per watched folder: a result of an older one is dropped
    QTimer timer_;
    WorkQueue work_{WorkQueue::Order::serial};
};

}  // namespace brinquell
