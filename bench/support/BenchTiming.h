#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace brinquell::bench {

// Runs the benchmark loop over `step` and returns the wall-clock seconds of one iteration, so
// that a benchmark can report itself as a ratio against a baseline measured in the same run.
template <typename Step>
double secondsPerIteration(benchmark::State& state, Step step) {
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
           static_cast<double>(state.iterations());
}

// A baseline measured in the same run, and the ratio counter that reports other benchmarks
// against it (left out while the baseline has not run).
class Baseline {
public:
    explicit Baseline(const char* counter) : counter_(counter) {}

    template <typename Step>
    void measure(benchmark::State& state, Step step) { seconds_ = secondsPerIteration(state, step); }
    void report(benchmark::State& state, double seconds) const {
        if (seconds_ > 0) state.counters[counter_] = seconds / seconds_;
    }
    // Runs the benchmark loop over `step` and reports it against the baseline.
    template <typename Step>
    void compare(benchmark::State& state, Step step) const { report(state, secondsPerIteration(state, step)); }

private:
    const char* counter_;
    double seconds_ = 0;
};

}  // namespace brinquell::bench
