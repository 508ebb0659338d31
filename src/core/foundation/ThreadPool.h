#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace brinquell {

// A small fixed pool of worker threads.
class ThreadPool {
public:
    explicit ThreadPool(std::size_t threads = defaultThreadCount());
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // The processors minus one, and at least two.
    static std::size_t defaultThreadCount();

    // The pool shared by the whole process.
    static ThreadPool& shared();

    std::size_t size() const { return workers_.size(); }

    // A job must not throw (nothing would catch it): work whose failure the caller wants to see
    // goes through submit(), or carries its exception back itself.
    void post(std::function<void()> job);

    template <typename F>
    auto submit(F&& f) -> std::future<decltype(f())> {
        using R = decltype(f());
        auto task = std::make_shared<std::packaged_task<R()>>(std::forward<F>(f));
        auto future = task->get_future();
        post([task] { (*task)(); });
        return future;
    }

    // Runs body(i) for i in [0, count) on up to `parallelism` workers (the pool's size when 0)
    // and the calling thread; returns when all are done. Safe to call from a worker thread.
    // When a call throws, on whichever thread, no further index is handed out; once every call
    // that began has ended, the first exception is rethrown here.
    void parallelFor(std::size_t count, const std::function<void(std::size_t)>& body,
                     std::size_t parallelism = 0);

private:
    void workerLoop();

    std::vector<std::thread> workers_;
    std::deque<std::function<void()>> jobs_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool stopping_ = false;
};

// A flag shared between the one who asks to stop and the work that checks it between steps.
class CancelToken {
public:
    CancelToken() : flag_(std::make_shared<std::atomic<bool>>(false)) {}
    void cancel() const { flag_->store(true, std::memory_order_release); }
    bool isCancelled() const { return flag_->load(std::memory_order_acquire); }

private:
    std::shared_ptr<std::atomic<bool>> flag_;
};

}  // namespace brinquell
