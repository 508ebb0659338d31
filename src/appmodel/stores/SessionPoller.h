#pragma once

#include <QObject>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stores/SerialWorker.h"

namespace brinquell {

class SessionPoll;

// Lists the Claude Code projects folder on a worker of its own at a fixed interval and reports
// the paths of new, changed and vanished session files. The first listing (made on the worker,
// before the timer starts) counts as known. Reports arrive on the main thread, and only while
// the poller exists; destroying it stops the timer.
class SessionPoller : public QObject {
    Q_OBJECT
public:
    using OnChange = std::function<void(std::vector<std::string>)>;

    SessionPoller(std::filesystem::path root, std::chrono::milliseconds interval, OnChange onChange,
                  QObject* parent = nullptr);
    ~SessionPoller() override;

    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
    OnChange onChange_;
    std::unique_ptr<SerialWorker> worker_;
};

}  // namespace brinquell
