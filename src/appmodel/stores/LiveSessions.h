#pragma once

#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "archive/LiveSessionReaders.h"
#include "stores/SerialWorker.h"

namespace brinquell {

// The incremental readers of the watched session files, touched only by one worker of their
// own: updates run one at a time, and each changed conversation is written to the archive
// there. Results come back on the main thread.
class LiveSessions {
public:
    using Update = LiveSessionReaders::Update;
    using Done = std::function<void(std::vector<Update>)>;

    LiveSessions(std::filesystem::path imageDir, std::filesystem::path cacheDir);
    // Does not wait for an update in progress; its result is dropped.
    ~LiveSessions();
    LiveSessions(const LiveSessions&) = delete;
    LiveSessions& operator=(const LiveSessions&) = delete;

    // Updates the paths in order on the worker, then calls `done` with one update per path on
    // the main thread, provided `receiver` still exists then.
    void update(std::vector<std::string> paths, QObject* receiver, Done done);

private:
    std::shared_ptr<LiveSessionReaders> readers_;
    std::unique_ptr<SerialWorker> worker_;
};

}  // namespace brinquell
