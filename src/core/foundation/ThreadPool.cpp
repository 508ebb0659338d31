#include "foundation/ThreadPool.h"

#include "foundation/Crypto.h"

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
    // The crypto library (image digests) sets itself up, with its exit handler, on first use;
    // doing that before the workers exist makes its clean-up run after they are joined at exit,
    // so their per-thread state is released instead of left behind.
    static const bool cryptoReady = (sha256({}), true);
    static ThreadPool pool;
    (void)cryptoReady;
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
        std::atomic<bool> failed{false};
        std::mutex mutex;
        std::condition_variable idle;
        std::size_t running = 0;
        bool closed = false;
        std::exception_ptr error;  // the first one thrown
    };
    auto state = std::make_shared<State>();
    const auto* bodyPtr = &body;
    // Takes indices until none is left or a call has thrown; an exception stays here, on the
    // thread that met it, until the caller rethrows it.
    auto work = [count](State& s, const std::function<void(std::size_t)>& run) {
        try {
            for (std::size_t i; !s.failed.load(std::memory_order_acquire) && (i = s.next.fetch_add(1)) < count;) run(i);
        } catch (...) {
            std::lock_guard lock(s.mutex);
            if (!s.error) s.error = std::current_exception();
            s.failed.store(true, std::memory_order_release);
        }
    };
    // Helpers that start after the caller finished never touch `body`; the caller waits only for
    // those that did start, so nested calls from worker threads cannot deadlock.
    std::size_t helpers = std::min(parallelism, count) - 1;
    for (std::size_t h = 0; h < helpers; ++h) {
        post([state, bodyPtr, work] {
            {
                std::lock_guard lock(state->mutex);
                if (state->closed) return;
                ++state->running;
            }
            work(*state, *bodyPtr);
            std::lock_guard lock(state->mutex);
            if (--state->running == 0) state->idle.notify_all();
        });
    }
    work(*state, body);
    // Whether the work ended or failed, `body` lives until every helper that started has left it.
    std::unique_lock lock(state->mutex);
    state->closed = true;
    state->idle.wait(lock, [&] { return state->running == 0; });
    if (state->error) std::rethrow_exception(state->error);
}

}  // namespace brinquell
