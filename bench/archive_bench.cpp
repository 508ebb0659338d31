// The conversation archive's load over about 2,000 generated sessions: cold (every file parsed
// and cached) against warm (every conversation read from its cache file), in the same run.
// Reports both times, their ratio, and the number of files read at once.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "CorpusGenerator.h"
#include "archive/CodeArchive.h"
#include "foundation/ThreadPool.h"

using namespace brinquell;
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kSessions = 2000;
constexpr std::uint64_t kBytesEach = 48 * 1024;

struct Setup {
    std::unique_ptr<bench::ScratchDir> scratch;
    fs::path root, cache, images;
    std::uint64_t bytes = 0;
};

Setup& setup() {
    static Setup s = [] {
        Setup s;
        s.scratch = std::make_unique<bench::ScratchDir>();
        s.root = s.scratch->path() / "projects";
        s.cache = s.scratch->path() / "code-archive";
        s.images = s.cache / "images";
        for (const auto& g : bench::writeProjects(s.root, kSessions, kBytesEach, 42)) s.bytes += g.bytes;
        return s;
    }();
    return s;
}

void clearArchive(const Setup& s) {
    std::error_code ec;
    fs::remove_all(s.cache, ec);
}

double secondsOf(const std::function<void()>& f) {
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration: one cold load into an empty archive folder, then one warm load of the same
// files; the reported time is the warm load, the counters give both and their ratio.
void BM_ArchiveLoadColdThenWarm(benchmark::State& state) {
    const Setup& s = setup();
    double cold = 0, warm = 0;
    std::size_t conversations = 0;
    for (auto _ : state) {
        clearArchive(s);
        double c = secondsOf([&] { CodeArchive::load(s.root, s.cache, {.imageDir = s.images}); });
        double w = secondsOf([&] {
            auto list = CodeArchive::load(s.root, s.cache, {.imageDir = s.images}).conversations;
            conversations = list.size();
            benchmark::DoNotOptimize(list);
        });
        cold += c;
        warm += w;
        state.SetIterationTime(w);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["files"] = static_cast<double>(kSessions);
    state.counters["conversations"] = static_cast<double>(conversations);
    state.counters["MB"] = static_cast<double>(s.bytes) / 1e6;
    state.counters["cold_s"] = cold / n;
    state.counters["warm_s"] = warm / n;
    state.counters["cold_over_warm"] = warm > 0 ? cold / warm : 0;
    state.counters["parallel_reads"] = static_cast<double>(ThreadPool::defaultThreadCount());
}
BENCHMARK(BM_ArchiveLoadColdThenWarm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
