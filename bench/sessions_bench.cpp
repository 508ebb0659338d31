// The session index of the headless commands over about 2,000 generated sessions (about 1 GB):
// building the index and scanning the heads of all live sessions, warm cache, all cores. Beside
// it, the whole process `brinquell --cli hilfe` against `/bin/true`, measured in the same run.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "CorpusGenerator.h"
#include "foundation/Files.h"
#include "foundation/ThreadPool.h"
#include "sessions/SessionIndex.h"

extern char** environ;

using namespace brinquell;
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kSessions = 2000;
constexpr std::uint64_t kBytesEach = 112 * 1024;   // files end after the turn that reaches it: about 1 GB in all

struct Setup {
    std::unique_ptr<bench::ScratchDir> scratch;
    SessionIndex::Paths paths;
    std::uint64_t bytes = 0;
};

Setup& setup() {
    static Setup s = [] {
        Setup s;
        s.scratch = std::make_unique<bench::ScratchDir>();
        s.paths.projectsRoot = s.scratch->path() / "home" / ".claude" / "projects";
        s.paths.appSessionsRoot = s.scratch->path() / "config" / "Claude" / "claude-code-sessions";
        s.paths.cacheDir = s.scratch->path() / "data" / "code-archive";
        fs::create_directories(s.paths.cacheDir);
        auto sessions = bench::writeProjects(s.paths.projectsRoot, kSessions, kBytesEach, 7);
        // Every fourth session belongs to a desktop-app session record.
        for (std::size_t i = 0; i < sessions.size(); i += 4) {
            std::string cli = sessions[i].path.stem().string();
            std::string key = "local_" + cli;
            std::string record = R"({"sessionId":")" + key + R"(","cliSessionId":")" + cli +
                                 R"(","title":"Session )" + std::to_string(i) + R"(","createdAt":1767225600000})";
            fs::path file = s.paths.appSessionsRoot / "account" / "org" / (key + ".json");
            fs::create_directories(file.parent_path());
            files::writeAtomically(file, record);
        }
        for (const auto& g : sessions) s.bytes += g.bytes;
        return s;
    }();
    return s;
}

double secondsOf(const std::function<void()>& f) {
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::size_t buildAndScan(const SessionIndex::Paths& paths) {
    SessionIndex index(paths);
    index.scanAllHeads();
    std::size_t prompts = 0;
    for (const auto& [cli, file] : index.live)
        if (auto head = index.head(cli); head && head->firstPrompt) ++prompts;
    return prompts;
}

void BM_IndexAndAllHeads(benchmark::State& state) {
    const Setup& s = setup();
    buildAndScan(s.paths);   // warm the page cache
    std::size_t prompts = 0;
    for (auto _ : state) {
        double t = secondsOf([&] { prompts = buildAndScan(s.paths); });
        state.SetIterationTime(t);
    }
    state.counters["sessions"] = static_cast<double>(kSessions);
    state.counters["MB"] = static_cast<double>(s.bytes) / 1e6;
    state.counters["first_prompts"] = static_cast<double>(prompts);
    state.counters["threads"] = static_cast<double>(ThreadPool::shared().size() + 1);
}
BENCHMARK(BM_IndexAndAllHeads)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Starts a program with its output thrown away and waits for it.
double runOnce(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return 0;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    posix_spawn_file_actions_destroy(&actions);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration starts `/bin/true` and `brinquell --cli hilfe` once; the reported time is the
// whole process of the latter, the counters give both and their difference.
void BM_CliHelpProcess(benchmark::State& state) {
    const std::string exe = BRINQUELL_EXE;
    for (int i = 0; i < 3; ++i) runOnce({exe, "--cli", "hilfe"});
    double cli = 0, baseline = 0;
    for (auto _ : state) {
        double b = runOnce({"/bin/true"});
        double c = runOnce({exe, "--cli", "hilfe"});
        baseline += b;
        cli += c;
        state.SetIterationTime(c);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["true_ms"] = 1000 * baseline / n;
    state.counters["hilfe_ms"] = 1000 * cli / n;
    state.counters["extra_ms"] = 1000 * (cli - baseline) / n;
    state.counters["hilfe_over_true"] = baseline > 0 ? cli / baseline : 0;
}
BENCHMARK(BM_CliHelpProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

BENCHMARK_MAIN();
