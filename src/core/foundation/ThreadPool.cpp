#include "foundation/ThreadPool.h"

namespace brinquell {

ThreadPool::ThreadPool(std::size_t threads) {
    if (threads == 0) threads = 1;
    workers_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) workers_.emplace_back([this] { workerLoop(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_all();
    for (auto& t : workers_) t.join();
}

std::size_t ThreadPool::defaultThreadCount() {
    std::size_t n = std::thread::hardware_concurrency();
    if (n > 1) n -= 1;
    return n < 2 ? 2 : n;
}

ThreadPool& ThreadPool::shared() {
    static ThreadPool pool;
    return pool;
}

void ThreadPool::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    cv_.notify_one();
}

void ThreadPool::workerLoop() {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

void ThreadPool::parallelFor(std::size_t count, const std::function<void(std::size_t)>& body,
                             std::size_t parallelism) {
    if (count == 0) return;
    if (parallelism == 0) parallelism = size();
    struct State {
        std::atomic<std::size_t> next{0};
        std::mutex mutex;
        std::condition_variable idle;
        std::size_t running = 0;
        bool closed = false;
    };
    auto state = std::make_shared<State>();
    const auto* bodyPtr = &body;
    // Helpers that start after the caller finished never touch `body`; the caller waits only for
    // those that did start, so nested calls from worker threads cannot deadlock.
    std::size_t helpers = std::min(parallelism, count) - 1;
    for (std::size_t h = 0; h < helpers; ++h) {
        post([state, bodyPtr, count] {
            {
                std::lock_guard lock(state->mutex);
                if (state->closed) return;
                ++state->running;
            }
            for (std::size_t i; (i = state->next.fetch_add(1)) < count;) (*bodyPtr)(i);
            std::lock_guard lock(state->mutex);
            if (--state->running == 0) state->idle.notify_all();
        });
    }
    for (std::size_t i; (i = state->next.fetch_add(1)) < count;) body(i);
    std::unique_lock lock(state->mutex);
    state->closed = true;
    state->idle.wait(lock, [&] { return state->running == 0; });
}

}  // namespace brinquell
