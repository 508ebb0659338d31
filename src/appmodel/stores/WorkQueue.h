#pragma once

#include <QThreadPool>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "foundation/ThreadPool.h"

namespace brinquell {

// The jobs one object runs off the main thread, on the process's one QThreadPool: in parallel or
// one at a time in the order they were posted. The destructor cancels stopToken() and waits for
// every job posted (a job that sees the token ends early), so a job may hand its result back with
// QMetaObject::invokeMethod(owner, …, Qt::QueuedConnection) for as long as it runs: the owner
// outlives it, and a queued call to an owner that is gone is dropped by Qt.
class WorkQueue {
public:
    enum class Order { parallel, serial };
    // Starts a runnable; the pool's start() unless a test holds the jobs to run them in an order
    // of its choosing.
    using Dispatch = std::function<void(std::function<void()>)>;

    explicit WorkQueue(Order order = Order::parallel, QThreadPool* pool = nullptr);
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    void post(std::function<void()> job);

    // Asks every job to end early; later jobs still run (and see the token).
    void stop() { token_.cancel(); }
    const CancelToken& stopToken() const { return token_; }

    // Blocks until every job posted so far has ended. Never from one of its own jobs.
    void waitForDone();
    bool isIdle() const;

    // Tests only: hands every job to `dispatch` instead of the pool.
    void setDispatchForTesting(Dispatch dispatch) { dispatch_ = std::move(dispatch); }

private:
    struct State {
        mutable std::mutex mutex;
        std::condition_variable idle;
        std::deque<std::function<void()>> queue;  // serial: waiting jobs
        bool draining = false;                    // serial: a runnable works through the queue
        int pending = 0;                          // jobs posted and not yet ended
    };
    static void run(const std::function<void()>& job);
    static void finished(State& state);
    static void drain(const std::shared_ptr<State>& state);
    void dispatch(std::function<void()> runnable);

    Order order_;
    QThreadPool* pool_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    CancelToken token_;
    Dispatch dispatch_;
};

}  // namespace brinquell
