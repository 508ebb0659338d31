// Reading one large generated session with the session reader, against parsing the same lines
// with bare simdjson in the same run. Reports both throughputs, their ratio, and the reader's
// peak memory measured in a child process.

#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "CorpusGenerator.h"
#include "foundation/Files.h"
#include "model/ClaudeCodeImporter.h"

using namespace brinquell;
namespace fs = std::filesystem;

namespace {

struct Setup {
    std::unique_ptr<bench::ScratchDir> scratch;
    bench::GeneratedSession session;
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

// The same lines, each parsed in place by simdjson: chunked reading, line splitting, parsing.
void BM_BareSimdjson(benchmark::State& state) {
    const auto& s = setup();
    simdjson::dom::parser parser;
    const std::size_t chunk = 4u << 20;
    std::size_t documents = 0;
    for (auto _ : state) {
        documents = 0;
        auto in = files::InputFile::open(s.session.path);
        if (!in) {
            state.SkipWithError("cannot open");
            return;
        }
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
        benchmark::DoNotOptimize(documents);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.session.bytes));
    state.counters["documents"] = static_cast<double>(documents);
}

BENCHMARK(BM_ReaderParse)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BareSimdjson)->Unit(benchmark::kMillisecond)->Iterations(5);

class CapturingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            auto it = run.counters.find("bytes_per_second");
            if (it != run.counters.end()) throughput[run.benchmark_name()] = it->second.value;
        }
    }
    std::map<std::string, double> throughput;
};

// Peak resident memory of one whole read, in a child process of its own.
long readerPeakKiB(const Setup& s) {
    pid_t pid = ::fork();
    if (pid == 0) {
        auto c = ClaudeCodeImporter::parse(s.session.path, s.imageDir);
        ::_exit(c ? 0 : 1);
    }
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) < 0) return -1;
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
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

    const long peak = readerPeakKiB(s);
    CapturingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    double reader = reporter.throughput["BM_ReaderParse/iterations:5"];
    double bare = reporter.throughput["BM_BareSimdjson/iterations:5"];
    std::printf("reader: %.0f MB/s, bare simdjson: %.0f MB/s, ratio reader/bare: %.2f\n", reader / 1048576.0,
                bare / 1048576.0, bare > 0 ? reader / bare : 0.0);
    std::printf("reader peak memory (whole read, own process): %.1f MB for a %.1f MB file\n", peak / 1024.0,
                s.session.bytes / 1048576.0);
    return 0;
}
