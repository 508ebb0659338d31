// Reading large generated sessions with the session reader, against parsing the same lines with
// bare simdjson in the same run. Two shapes: a heavy one (very large tool outputs) read whole,
// and one shaped like long real sessions, read, finished and turned into transcript rows as the
// window does. Reports throughputs, their ratios, and peak memory measured in child processes.

#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BenchSupport.h"
#include "CorpusGenerator.h"
#include "foundation/Files.h"
#include "model/ClaudeCodeImporter.h"
#include "model/Transcript.h"

using namespace brinquell;
namespace fs = std::filesystem;

namespace {

struct Setup {
    std::unique_ptr<bench::ScratchDir> scratch;
    bench::GeneratedSession session;     // heavy
    bench::GeneratedSession realistic;
    fs::path imageDir;
};

Setup& setup() {
    static Setup s;
    return s;
}

void BM_ReaderParse(benchmark::State& state) {
    const auto& s = setup();
    std::size_t messages = 0;
    for (auto _ : state) {
        auto c = ClaudeCodeImporter::parse(s.session.path, s.imageDir);
        messages = c ? c->messages.size() : 0;
        benchmark::DoNotOptimize(c);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.session.bytes));
    state.counters["messages"] = static_cast<double>(messages);
}

// Read, finish and rows, as the self-test and the window's transcript do with one session.
std::size_t readFinishRows(const fs::path& file, std::size_t* messages = nullptr) {
    ClaudeCodeImporter::IncrementalSession session(file, std::nullopt);
    if (!session.readNewLines()) return 0;
    auto c = std::move(session.parser).finish(file.parent_path().filename().string());
    if (!c) return 0;
    auto rows = Transcript::rows(*c);
    if (messages) *messages = c->messages.size();
    benchmark::DoNotOptimize(rows.data());
    return rows.size();
}

void BM_RealisticReadFinishRows(benchmark::State& state) {
    const auto& s = setup();
    std::size_t rows = 0, messages = 0;
    for (auto _ : state) rows = readFinishRows(s.realistic.path, &messages);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.realistic.bytes));
    state.counters["messages"] = static_cast<double>(messages);
    state.counters["rows"] = static_cast<double>(rows);
}

// The same lines, each parsed in place by simdjson: chunked reading, line splitting, parsing.
std::size_t bareParse(const fs::path& file) {
    simdjson::dom::parser parser;
    const std::size_t chunk = 4u << 20;
    std::size_t documents = 0;
    auto in = files::InputFile::open(file);
    if (!in) return 0;
    std::unique_ptr<char[]> buf;
    std::size_t cap = 0, size = 0;
    std::int64_t pos = 0;
    while (true) {
        if (size + chunk > cap) {
            std::size_t fresh = std::max(cap * 2, size + chunk);
            std::unique_ptr<char[]> next(new char[fresh + simdjson::SIMDJSON_PADDING]);
            if (size) std::memcpy(next.get(), buf.get(), size);
            buf = std::move(next);
            cap = fresh;
        }
        auto n = in->readAt(pos, buf.get() + size, chunk);
        if (n <= 0) break;
        pos += n;
        size += static_cast<std::size_t>(n);
        std::size_t start = 0;
        while (const void* lf = std::memchr(buf.get() + start, '\n', size - start)) {
            std::size_t end = static_cast<const char*>(lf) - buf.get();
            if (end > start) {
                simdjson::dom::element e;
                if (!parser.parse(buf.get() + start, end - start, false).get(e)) ++documents;
            }
            start = end + 1;
        }
        std::memmove(buf.get(), buf.get() + start, size - start);
        size -= start;
    }
    return documents;
}

void BM_BareSimdjson(benchmark::State& state, bench::GeneratedSession Setup::*which) {
    const auto& session = setup().*which;
    std::size_t documents = 0;
    for (auto _ : state) {
        documents = bareParse(session.path);
        benchmark::DoNotOptimize(documents);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * session.bytes));
    state.counters["documents"] = static_cast<double>(documents);
}

BENCHMARK(BM_ReaderParse)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_BareSimdjson, heavy, &Setup::session)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RealisticReadFinishRows)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_BareSimdjson, realistic, &Setup::realistic)->Unit(benchmark::kMillisecond)->Iterations(5);

// A program run to its end: the seconds it printed first on its output, and its peak memory.
struct ProcessRun {
    double seconds = -1;
    long peakKiB = -1;
};

ProcessRun runProcess(std::vector<std::string> args) {
    int out[2];
    if (::pipe(out) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return {std::strtod(text.c_str(), nullptr), usage.ru_maxrss};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Peak resident memory of `work`, in a child process of its own.
template <typename Work>
long peakKiB(Work work) {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(work() ? 0 : 1);
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) < 0) return -1;
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    // The bare parse as a program of its own: prints its seconds.
    if (argc == 3 && std::string_view(argv[1]) == "--bare-parse") {
        const auto start = std::chrono::steady_clock::now();
        const std::size_t documents = bareParse(argv[2]);
        std::printf("%.4f s, %zu documents\n",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), documents);
        return documents > 0 ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    std::uint64_t megabytes = 200;
    if (const char* mb = std::getenv("BRINQUELL_BENCH_SESSION_MB")) megabytes = std::strtoull(mb, nullptr, 10);
    auto& s = setup();
    s.scratch = std::make_unique<bench::ScratchDir>();
    s.session = bench::writeSession(s.scratch->path() / "-home-dev-projects-app" / "bench-session.jsonl",
                                    megabytes << 20, 42);
    s.imageDir = s.scratch->path() / "images";
    fs::create_directories(s.imageDir);
    std::printf("generated session: %.1f MB, %llu lines, %llu prompts\n", s.session.bytes / 1048576.0,
                static_cast<unsigned long long>(s.session.lines), static_cast<unsigned long long>(s.session.prompts));

    s.realistic = bench::writeSession(s.scratch->path() / "-home-dev-projects-app" / "realistic-session.jsonl",
                                      megabytes << 20, 7, bench::SessionShape::realistic);
    // The same as fresh programs, as a user meets it (and first, while this process is small: a
    // child's peak counts its parent's pages at the fork): `brinquell --selftest FILE` (its own figure
    // for read, finish and rows) against the bare parse started the same way, taking turns.
    std::vector<double> selfSeconds, bareSeconds;
    long selfPeak = 0, barePeakProcess = 0;
    // Another build of the program may be named for a comparison.
    const char* exe = std::getenv("BRINQUELL_BENCH_EXE");
    if (!exe || !*exe) exe = BRINQUELL_EXE;
    for (int run = 0; run < 7; ++run) {
        auto self = runProcess({exe, "--selftest", s.realistic.path.string()});
        auto bareRun = runProcess({"/proc/self/exe", "--bare-parse", s.realistic.path.string()});
        if (self.seconds < 0 || bareRun.seconds < 0) {
            std::printf("fresh programs: a run failed\n");
            return 1;
        }
        selfSeconds.push_back(self.seconds);
        bareSeconds.push_back(bareRun.seconds);
        selfPeak = std::max(selfPeak, self.peakKiB);
        barePeakProcess = std::max(barePeakProcess, bareRun.peakKiB);
    }
    // Peaks first, while this process is still small (a child starts with its parent's pages).
    const long peak = peakKiB([&] { return ClaudeCodeImporter::parse(s.session.path, s.imageDir).has_value(); });
    const long realisticPeak = peakKiB([&] { return readFinishRows(s.realistic.path) > 0; });
    const long barePeak = peakKiB([&] { return bareParse(s.realistic.path) > 0; });
    const auto stats = bench::lineStats(s.realistic.path);
    std::size_t realisticMessages = 0;
    const std::size_t realisticRows = readFinishRows(s.realistic.path, &realisticMessages);
    std::printf("realistic session: %.1f MB, %llu lines, median line %llu B, p99 %llu B, longest %llu B, "
                "%zu messages, %zu rows\n",
                s.realistic.bytes / 1048576.0, static_cast<unsigned long long>(stats.lines),
                static_cast<unsigned long long>(stats.median), static_cast<unsigned long long>(stats.p99),
                static_cast<unsigned long long>(stats.longest), realisticMessages, realisticRows);

    bench::CapturingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    double reader = reporter.throughput["BM_ReaderParse/iterations:5"];
    double bare = reporter.throughput["BM_BareSimdjson/heavy/iterations:5"];
    std::printf("heavy: reader: %.0f MB/s, bare simdjson: %.0f MB/s, ratio reader/bare: %.2f\n", reader / 1048576.0,
                bare / 1048576.0, bare > 0 ? reader / bare : 0.0);
    std::printf("heavy: reader peak memory (whole read, own process): %.1f MB for a %.1f MB file\n", peak / 1024.0,
                s.session.bytes / 1048576.0);
    double rows = reporter.throughput["BM_RealisticReadFinishRows/iterations:5"];
    double realisticBare = reporter.throughput["BM_BareSimdjson/realistic/iterations:5"];
    std::printf("realistic: read+finish+rows %.3f s, bare simdjson %.3f s, time ratio %.2f\n",
                rows > 0 ? s.realistic.bytes / rows : 0.0, realisticBare > 0 ? s.realistic.bytes / realisticBare : 0.0,
                rows > 0 ? realisticBare / rows : 0.0);
    std::printf("realistic: peak memory read+finish+rows %.1f MB (bare parse %.1f MB) for a %.1f MB file (%.2f of it)\n",
                realisticPeak / 1024.0, barePeak / 1024.0, s.realistic.bytes / 1048576.0,
                realisticPeak / 1024.0 / (s.realistic.bytes / 1048576.0));

    // The best of the runs as well: on a shared machine it is the one least slowed by others.
    const double selfMedian = median(selfSeconds), bareMedian = median(bareSeconds);
    const double selfBest = *std::min_element(selfSeconds.begin(), selfSeconds.end());
    const double bareBest = *std::min_element(bareSeconds.begin(), bareSeconds.end());
    std::printf("fresh programs: --selftest %.3f s (best %.3f), bare parse %.3f s (best %.3f), time ratio %.2f "
                "(best %.2f); peak memory %.1f MB (%.2f of the file), bare %.1f MB\n",
                selfMedian, selfBest, bareMedian, bareBest, bareMedian > 0 ? selfMedian / bareMedian : 0.0,
                bareBest > 0 ? selfBest / bareBest : 0.0, selfPeak / 1024.0,
                selfPeak / 1024.0 / (s.realistic.bytes / 1048576.0), barePeakProcess / 1024.0);
    return 0;
}
