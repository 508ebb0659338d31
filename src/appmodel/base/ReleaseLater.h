#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace brinquell::ReleaseLater {

// How often at most the freed memory is handed back to the system: each hand-back walks the
// whole heap, and a session that grows fast replaces its values several times a second.
inline constexpr int kGiveBackIntervalMs = 1000;

// Runs `drop` (which lets go of a large value: a long conversation is a million small blocks) on
// a worker thread, then hands the memory the process freed back to the system, once for all
// drops within kGiveBackIntervalMs. Call on the main thread.
void run(std::function<void()> drop);

template <typename T>
void release(T value) {
    run([held = std::make_shared<T>(std::move(value))]() mutable { held.reset(); });
}

}  // namespace brinquell::ReleaseLater
