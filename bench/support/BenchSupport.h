#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace brinquell::bench {

// A fresh folder for generated data, removed with the object. Benchmarks write their corpora
// here, under BRINQUELL_BENCH_DIR when set (a disk with room), else the temporary folder.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Prints as the console does and keeps, per benchmark name, the throughput (bytes per second,
// when the benchmark sets it) and the real time of one iteration in seconds.
class CapturingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            auto it = run.counters.find("bytes_per_second");
            if (it != run.counters.end()) throughput[run.benchmark_name()] = it->second.value;
            seconds[run.benchmark_name()] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
    std::map<std::string, double> throughput;
    std::map<std::string, double> seconds;
};

// A long answer of at least `bytes` bytes as Claude writes them: headings, paragraphs with inline
// syntax and umlauts, lists, a table, code and quotes.
std::string markdownAnswer(std::size_t bytes);

// This process's resident memory in MB, from /proc/self/statm.
double residentMb();

}  // namespace brinquell::bench
