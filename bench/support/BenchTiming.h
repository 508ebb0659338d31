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

}  // namespace brinquell::bench
