// The raw copy of about 1 GB of generated sessions (raw DEFLATE, streamed, one file after the
// other) against `gzip -6` over the same bytes, the tool a user would reach for, in the same run.
// Reports both times, their ratio and both compressed sizes.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "CorpusGenerator.h"
#include "archive/RawArchive.h"
#include "model/ClaudeCodeImporter.h"

// Times two ways of compressing the same generated files and publishes the averages as counters.
// The corpus is built once, on the first call of setup(), and its file list feeds both sides, so
// they read identical input. Each iteration clears the raw destination, times RawArchive::sync in
// this process, then times a gzip child process from spawn to exit. Failures in the gzip step are
// thrown as exceptions, while an incomplete raw copy is reported through the benchmark state.
extern char** environ;

using namespace brinquell;
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kSessions = 512;
constexpr std::uint64_t kBytesEach = 2 * 1024 * 1024;  // 512 × 2 MiB ≈ 1 GiB

struct Setup {
    std::unique_ptr<bench::ScratchDir> scratch;
    fs::path root, raw, gzipOut;
    std::vector<ClaudeCodeImporter::SessionFile> files;
    std::uint64_t bytes = 0;
};

// The static is filled on the first call and lives until the program exits, which keeps the
// ScratchDir object alive as long as the paths below it are in use.
Setup& setup() {
    static Setup s = [] {
        Setup s;
        s.scratch = std::make_unique<bench::ScratchDir>();
        s.root = s.scratch->path() / "projects";
        s.raw = s.scratch->path() / "raw";
        s.gzipOut = s.scratch->path() / "sessions.gz";
        bench::writeProjects(s.root, kSessions, kBytesEach, 7);
        s.files = ClaudeCodeImporter::listSessionFiles(s.root);
        for (const auto& f : s.files) s.bytes += static_cast<std::uint64_t>(f.size);
        return s;
    }();
    return s;
}

double secondsOf(const std::function<void()>& f) {
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// `gzip -6 -c <every session file> > out`: one process over the same bytes.
void runGzip(const Setup& s) {
    std::vector<std::string> args{"gzip", "-6", "-c"};
    for (const auto& f : s.files) args.push_back(f.url.string());
    // Pointers are taken only once args is complete: a later push_back could reallocate it and
    // leave them dangling. The null ends the list, as posix_spawnp requires.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out = ::open(s.gzipOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) throw std::runtime_error("cannot create the gzip output");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on descriptor 1 does not inherit O_CLOEXEC, so gzip keeps its stdout while the
    // original descriptor closes on exec.
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "gzip", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out);
    if (rc != 0) throw std::runtime_error("cannot start gzip");
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("gzip failed");
}

void BM_RawCopyAgainstGzip6(benchmark::State& state) {
    const Setup& s = setup();
    double rawSeconds = 0, gzipSeconds = 0;
    std::int64_t rawBytes = 0;
    for (auto _ : state) {
        std::error_code ec;
        // Done outside the timed part; the check below expects every file to be copied in each
        // round.
        fs::remove_all(s.raw, ec);
        RawArchive::SyncResult result;
        double r = secondsOf([&] { result = RawArchive::sync(s.files, s.raw, {}); });
        if (result.copied != static_cast<int>(s.files.size())) state.SkipWithError("not every file was copied");
        rawBytes = result.bytesWritten;
        double g = secondsOf([&] { runGzip(s); });
        rawSeconds += r;
        gzipSeconds += g;
        // Only the raw copy counts as the benchmark's time; gzip shows up in the counters alone.
        state.SetIterationTime(r);
    }
    const double n = static_cast<double>(state.iterations());
    const double mb = static_cast<double>(s.bytes) / 1e6;
    state.counters["files"] = static_cast<double>(s.files.size());
    state.counters["input_MB"] = mb;
    state.counters["raw_s"] = rawSeconds / n;
    state.counters["gzip6_s"] = gzipSeconds / n;
    // Below 1 the raw copy is faster: 5 s against 20 s gives 0.25.
    state.counters["raw_over_gzip6"] = gzipSeconds > 0 ? rawSeconds / gzipSeconds : 0;
    state.counters["raw_MB_per_s"] = mb / (rawSeconds / n);
    state.counters["gzip6_MB_per_s"] = mb / (gzipSeconds / n);
    state.counters["raw_out_MB"] = static_cast<double>(rawBytes) / 1e6;
    // O_TRUNC restarts the output in each round, so this is the size of the last one, like
    // rawBytes.
    state.counters["gzip6_out_MB"] = static_cast<double>(fs::file_size(s.gzipOut)) / 1e6;
}
BENCHMARK(BM_RawCopyAgainstGzip6)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
