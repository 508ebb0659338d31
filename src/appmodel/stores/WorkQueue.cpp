/*
 * Counts jobs and hands them to a thread pool, with one runnable per job or, in serial order, one
 * runnable that works through a shared queue until it is empty. post() raises the pending count
 * before dispatching and finished() lowers it after each job, even one that threw, so
 * waitForDone() can sleep until it is zero.
 */
#include "stores/WorkQueue.h"

#include <cstdio>
#include <exception>

namespace brinquell {

WorkQueue::WorkQueue(Order order, QThreadPool* pool)
    : order_(order), pool_(pool ? pool : QThreadPool::globalInstance()) {}

WorkQueue::~WorkQueue() {
    stop();
    waitForDone();
}

void WorkQueue::run(const std::function<void()>& job) {
    // A job that throws must not take the pool's thread or the count with it.
    try {
        job();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brinquell: background job failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "brinquell: background job failed\n");
    }
}

void WorkQueue::finished(State& state) {
    std::lock_guard lock(state.mutex);
    if (--state.pending == 0) state.idle.notify_all();
}

void WorkQueue::post(std::function<void()> job) {
    // The runnable keeps its own reference: after the last finished() the destructor may return
    // while drain() still has to lock the state and clear `draining`.
    auto state = state_;
    if (order_ == Order::parallel) {
        {
            std::lock_guard lock(state->mutex);
            ++state->pending;
        }
        dispatch([state, job = std::move(job)] {
            run(job);
            finished(*state);
        });
        return;
    }
    {
        std::lock_guard lock(state->mutex);
        ++state->pending;
        state->queue.push_back(std::move(job));
        if (state->draining) return;
        state->draining = true;
    }
    dispatch([state] { drain(state); });
}

void WorkQueue::dispatch(std::function<void()> runnable) {
    if (dispatch_) dispatch_(std::move(runnable));
    else pool_->start(std::move(runnable));
}

void WorkQueue::drain(const std::shared_ptr<State>& state) {
    while (true) {
        std::function<void()> job;
        {
            std::lock_guard lock(state->mutex);
            if (state->queue.empty()) {
                // Cleared under the same lock that found the queue empty, so a concurrent post()
                // either adds its job before the check or sees false and dispatches a new
                // runnable.
                state->draining = false;
                return;
            }
            job = std::move(state->queue.front());
            state->queue.pop_front();
        }
        run(job);
        finished(*state);
    }
}

void WorkQueue::waitForDone() {
    std::unique_lock lock(state_->mutex);
    state_->idle.wait(lock, [this] { return state_->pending == 0; });
}

bool WorkQueue::isIdle() const {
    std::lock_guard lock(state_->mutex);
    return state_->pending == 0;
}

}  // namespace brinquell
