// The window over a large home: the time from loading the root QML to its first painted frame,
// and to the whole library loaded, against reading the same session files once (the baseline
// measured in the same run); and the main thread's longest stall from the first frame until the
// library and its search index are loaded, seen by a heartbeat timer that should tick every 5 ms. The home is generated once (about 1 GB by default; set
// BRINQUELL_BENCH_HOME_MB to change it) and kept in the temporary folder for later runs.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdlib>
#include <fstream>

#include "CorpusGenerator.h"
#include "WindowProgram.h"
#include "platform/AppPaths.h"
#include "stores/LibraryStore.h"
#include "theme/BrandFonts.h"

Q_IMPORT_QML_PLUGIN(BrinquellPlugin)

namespace fs = std::filesystem;
using namespace brinquell;

namespace {

std::uint64_t homeMegabytes() {
    const char* v = std::getenv("BRINQUELL_BENCH_HOME_MB");
    return v && *v ? std::strtoull(v, nullptr, 10) : 1024;
}

// <tmp>/brinquell-bench-home-<MB>: home/.claude/projects with ~2 MB sessions, plus config and
// data folders that each measured run starts empty.
fs::path prepareHome() {
    const std::uint64_t mb = homeMegabytes();
    const fs::path base = fs::temp_directory_path() / ("brinquell-bench-home-" + std::to_string(mb));
    const fs::path projects = base / "home" / ".claude" / "projects";
    if (!fs::exists(base / "complete")) {
        fs::remove_all(base);
        const std::uint64_t each = 2ull << 20;
        bench::writeProjects(projects, std::size_t(std::max<std::uint64_t>(1, (mb << 20) / each)), each, 17);
        std::ofstream(base / "complete") << "ok\n";
    }
    return base;
}

std::uint64_t readAll(const fs::path& root) {
    std::uint64_t total = 0;
    std::vector<char> buffer(1 << 20);
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        while (in.read(buffer.data(), std::streamsize(buffer.size())) || in.gcount() > 0) total += std::uint64_t(in.gcount());
    }
    return total;
}

}  // namespace

// Baseline: every session file read once, nothing parsed.
static void BM_ReadSessionFiles(benchmark::State& state) {
    const fs::path base = prepareHome();
    for (auto _ : state) benchmark::DoNotOptimize(readAll(base / "home" / ".claude" / "projects"));
}

namespace {

struct StartTimes {
    double firstFrameMs = 0;
    double libraryMs = 0;
    double indexMs = 0;
    double longestStallMs = 0;
    std::size_t conversations = 0;
};

// One start of the window: the time to its first painted frame and to the whole library.
StartTimes startWindow() {
    WindowProgram program(false);
    QElapsedTimer clock;
    clock.start();
    qint64 firstFrame = -1;
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    QObject::connect(&program.engine(), &QQmlApplicationEngine::objectCreated, [&](QObject* root, const QUrl&) {
        if (auto* window = qobject_cast<QQuickWindow*>(root))
            QObject::connect(window, &QQuickWindow::frameSwapped, [&] {
                if (firstFrame >= 0) return;
                firstFrame = clock.elapsed();
                // From here on the window is up: a stall is one the user would see.
                lastTick = firstFrame;
                longestGap = 0;
            });
    });
    // The heartbeat: the longest gap between two ticks is the longest the main thread was busy.
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(5);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });
    heartbeat.start();
    program.load();
    while (firstFrame < 0 || program.library().isLoading() || program.library().conversations().empty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double libraryMs = double(clock.elapsed());
    // Until the search index is built too: its hand-over is main-thread work as well.
    while (!program.library().indexReady()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    heartbeat.stop();
    return {double(firstFrame), libraryMs, double(clock.elapsed()), double(std::max<qint64>(0, longestGap - 5)),
            program.library().conversations().size()};
}

}  // namespace

// Argument 0: a cold start (empty data folder: every session read and archived); 1: a warm start
// (the archive of an earlier start is there).
static void BM_WindowStart(benchmark::State& state) {
    const fs::path base = prepareHome();
    StartTimes times;
    for (auto _ : state) {
        state.PauseTiming();
        // The data folder is decided once per process: empty it in place.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(base / "data", ec)) fs::remove_all(e.path(), ec);
        if (state.range(0) == 1) startWindow();
        state.ResumeTiming();

        times = startWindow();
    }
    state.counters["conversations"] = double(times.conversations);
    state.counters["first_frame_ms"] = times.firstFrameMs;
    state.counters["full_library_ms"] = times.libraryMs;
    state.counters["search_index_ms"] = times.indexMs;
    state.counters["longest_stall_ms"] = times.longestStallMs;
}

BENCHMARK(BM_ReadSessionFiles)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WindowStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    const fs::path base = prepareHome();
    setenv("HOME", (base / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (base / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (base / "xdg-data").c_str(), 1);
    setenv("BRINQUELL_DATA_DIR", (base / "data").c_str(), 1);
    fs::create_directories(base / "data");
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    BrandFonts::registerFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
