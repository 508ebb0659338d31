#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QThread;

namespace brinquell {

// One thread of its own that runs posted jobs one at a time, in order. Objects that must live
// on that thread (a timer) are parented to context().
class SerialWorker {
public:
    explicit SerialWorker(const QString& name);
    // Lets the running job finish, drops queued ones and waits for the thread.
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    void post(std::function<void()> job);
    QObject* context() const { return context_; }

    // Ends a worker without waiting for its running job: the thread stops after that job and
    // cleans itself up. For replacing a worker from the main thread.
    static void retire(std::unique_ptr<SerialWorker> worker);

private:
    QThread* thread_ = nullptr;
    QObject* context_ = nullptr;
};

}  // namespace brinquell
