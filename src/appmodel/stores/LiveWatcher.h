#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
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
// reads the session files that are new, changed or gone with the incremental readers. The
// listing and the readers are touched only by this object's serial work queue; results come
// back on the main thread as `updated`, one batch at a time: the next is read once the receiver
// has applied the last (batchApplied).
//
// Growth is taken in bounded batches, whatever it amounts to: a file that grew by more than
// kBatchBytes is read that much at a time, and read on as soon as the batch is applied, so that
// no batch costs more than its bytes, however far the reading has fallen behind. A file that grew
// lately is looked at every kGrowingPollMs between two listings, so that the end of a burst is
// seen at once. The archive is written off the reading queue and at most every
// kArchiveIntervalMs per file: a file that keeps growing is not written whole at every batch,
// and its last state is written once it stops.
class LiveWatcher : public QObject {
    Q_OBJECT

public:
    using Update = LiveSessionReaders::Update;
    static constexpr int kPollIntervalMs = 1500;
    static constexpr int kGrowingPollMs = 250;
    // A file counts as growing this long after it last grew.
    static constexpr int kGrowingForMs = 3000;
    static constexpr int kFlushRetryMs = 500;
    static constexpr std::uint64_t kBatchBytes = 1u << 20;
    static constexpr int kArchiveIntervalMs = 5000;

    explicit LiveWatcher(QObject* parent = nullptr);
    ~LiveWatcher() override;

    // Starts watching `root`; nothing when it already watches that folder. `known` is the
    // listing the caller's view of the folder was read from (a load's): whatever differs from
    // it is reported at the first interval. Without it the first listing (made off the main
    // thread) counts as known.
    void start(const std::filesystem::path& root, const std::filesystem::path& imageDir,
               const std::filesystem::path& archiveDir, std::optional<SessionPoll::Snapshot> known = std::nullopt);
    bool isLive() const { return root_.has_value(); }

    // While held (a reload runs), changed paths wait and are looked at again every half second,
    // and nothing is written to the archive.
    void setHeld(bool held);

    // The receiver of `updated` has applied it: the next batch may be read.
    void batchApplied();

signals:
    void isLiveChanged();
    // One update per changed path, in the order read.
    void updated(std::vector<LiveSessionReaders::Update> updates);

private:
    void poll();
    void pollGrowing();
    // Runs `check` on the listing's poll on the work queue, one at a time, and takes in what it
    // reports.
    void runPoll(std::function<std::vector<std::string>(SessionPoll&)> check);
    void enqueue(const std::vector<std::string>& paths);
    void flush();
    void batchRead(std::vector<Update>& updates);
    void writeArchive();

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
    // When each file that grew lately last grew (ms of clock_).
    std::map<std::string, qint64> growing_;
    bool pollRunning_ = false;
    bool flushRunning_ = false;
    bool held_ = false;
    std::uint64_t generation_ = 0;  // one per watched folder: a result of an older one is dropped
    QTimer timer_;
    QTimer growingTimer_;
    QElapsedTimer clock_;

    // The newest reading of each file not yet written to the archive, and when each file was
    // last written.
    std::map<std::string, Update> unarchived_;
    std::map<std::string, qint64> archivedAt_;
    bool archiveRunning_ = false;
    QTimer archiveTimer_;

    WorkQueue work_{WorkQueue::Order::serial};
    WorkQueue archiveWork_{WorkQueue::Order::serial};
};

}  // namespace brinquell
