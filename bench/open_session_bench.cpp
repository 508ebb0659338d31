// Opening and following one very long Claude Code session (about 200 MB on disk, some 10,000
// messages and 33,000 transcript rows) through the library store and the transcript model, as
// the window does: the store has loaded the library and watches the session folder; selecting
// the session hands its conversation to a fresh model; a line appended to the file reaches the
// model as a live update.
//
// Prints one JSON line: open_ms (selection until the model's rows are ready), open_stall_ms
// (the main thread's longest gap while opening), live_append_stall_ms (its longest gap from the
// append until the model shows the new row), rss_added_mb and rss_added_of_file (resident memory
// that reading the file whole and filling the model add, measured in a child process of its
// own: what opening a session costs), rss_store_mb (what the session added to this process:
// loaded, indexed, watched, opened and grown through the store) and file_mb. The Google
// Benchmark part reports opening against building the transcript rows alone (x_rows).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "BenchTiming.h"
#include "CorpusGenerator.h"
#include "Heartbeat.h"
#include "model/ClaudeCodeImporter.h"
#include "model/Transcript.h"
#include "models/TranscriptModel.h"
#include "platform/SettingsFile.h"
#include "stores/ErrorQueue.h"
#include "stores/LibraryStore.h"
#include "stores/Settings.h"

namespace fs = std::filesystem;
using namespace brinquell;
using bench::Heartbeat;

namespace {

const std::string kSessionId = "4b1c9d2e-7f00-4a11-9c3b-0d5e6f708192";
const std::string kConversationId = "code:" + kSessionId;

// Resident memory the whole-file reader and the model's first fill add when a session is opened
// from its file: measured in a child process of its own (its peak against what it started
// with), so that nothing this process did before counts.
double readerAddedMb(const fs::path& file) {
    int out[2];
    if (::pipe(out) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        const double start = bench::residentMb();
        ClaudeCodeImporter::IncrementalSession reader(file, std::nullopt);
        if (!reader.readNewLines()) ::_exit(1);
        auto parsed = std::move(reader.parser).finish(file.parent_path().filename().string());
        if (!parsed) ::_exit(1);
        TranscriptModel model;
        model.setConversation(std::make_shared<const Conversation>(std::move(*parsed)));
        if (model.rowCount() == 0) ::_exit(1);
        struct rusage usage {};
        ::getrusage(RUSAGE_SELF, &usage);
        const double added = double(usage.ru_maxrss) / 1024.0 - start;
        if (::write(out[1], &added, sizeof added) != sizeof added) ::_exit(1);
        ::_exit(0);
    }
    ::close(out[1]);
    double added = -1;
    if (::read(out[0], &added, sizeof added) != sizeof added) added = -1;
    ::close(out[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return added;
}

template <typename Done>
void runUntil(Done done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

std::string assistantLine(int n) {
    char uuid[40];
    std::snprintf(uuid, sizeof uuid, "9a7e0000-0000-4000-8000-%012d", n);
    return R"({"parentUuid":null,"isSidechain":false,"type":"assistant","message":{"id":"msg_live)" +
           std::to_string(n) + R"(","role":"assistant","model":"claude-bench","content":[{"type":"text","text":"Noch eine Antwort )" +
           std::to_string(n) + R"( am Ende der Sitzung."}]},"uuid":")" + uuid +
           R"(","timestamp":"2030-01-01T00:00:00.000Z","sessionId":")" + kSessionId + "\"}\n";
}

// The generated home, the store over it, and the model the window would show the session in.
struct World {
    bench::ScratchDir dir;
    fs::path session;
    double fileMb = 0;
    double rssBefore = 0;
    double readerMb = 0;
    std::unique_ptr<ErrorQueue> errors;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<LibraryStore> store;
    int appended = 0;

    World() {
        for (const char* sub : {"data", "config", "xdg-data", "home"}) fs::create_directories(dir.path() / sub);
        ::setenv("BRINQUELL_DATA_DIR", (dir.path() / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (dir.path() / "xdg-data").c_str(), 1);
        ::setenv("HOME", (dir.path() / "home").c_str(), 1);
        const fs::path projects = dir.path() / "projects";
        session = projects / "-home-dev-projects-app" / (kSessionId + ".jsonl");
        fs::create_directories(session.parent_path());
        const auto generated = bench::writeSession(session, 200ull << 20, 7, bench::SessionShape::realistic);
        fileMb = double(generated.bytes) / 1048576.0;
        SettingsFile::standard().setString("codeProjectsPath", projects.string());
        readerMb = readerAddedMb(session);

        rssBefore = bench::residentMb();
        errors = std::make_unique<ErrorQueue>();
        settings = std::make_unique<Settings>(SettingsFile::standard(), *errors);
        store = std::make_unique<LibraryStore>(*settings, *errors);
        store->reload();
        runUntil([&] { return !store->isLoading() && store->indexReady() && store->isLive(); });
        if (!store->conversation(kConversationId)) std::abort();
    }

    // Appends one answer line and returns once the store holds the grown conversation.
    void append() {
        std::ofstream(session, std::ios::binary | std::ios::app) << assistantLine(++appended);
    }
};

World& world() {
    static World* w = new World;  // lives to the end: its store's workers must not outlive Qt
    return *w;
}

// A model that follows the store's value of the session, as the conversation view does.
void follow(TranscriptModel& model, const LibraryStore& store) {
    QObject::connect(&store, &LibraryStore::conversationsChanged, &model, [&model, &store] {
        auto now = store.conversation(kConversationId);
        if (now && now != model.conversation()) model.setConversation(std::move(now));
    });
}

struct Figures {
    double openMs = 0, openStallMs = 0, liveAppendStallMs = 0, rssAddedMb = 0;
};

// The sequence a reader goes through once: select, then the session grows by a line.
Figures measureOnce() {
    World& w = world();
    Figures f;
    TranscriptModel model;
    follow(model, *w.store);
    Heartbeat beat;
    beat.start();
    QElapsedTimer open;
    open.start();
    model.setConversation(w.store->conversation(kConversationId));
    QCoreApplication::processEvents();
    f.openMs = double(open.nsecsElapsed()) / 1e6;
    f.openStallMs = beat.stop();

    // Once to let the live reader catch up with the whole file, then the measured append.
    for (int round = 0; round < 2; ++round) {
        const int rows = model.rowCount();
        const auto before = model.conversation();
        w.append();
        beat.start();
        runUntil([&] { return model.conversation() != before && model.rowCount() >= rows; });
        const double stall = beat.stop();
        if (round == 1) f.liveAppendStallMs = stall;
    }
    f.rssAddedMb = bench::residentMb() - w.rssBefore;
    return f;
}

bench::Baseline rowsBaseline("x_rows");

void BM_TranscriptRows(benchmark::State& state) {
    const auto session = world().store->conversation(kConversationId);
    rowsBaseline.measure(state, [&] {
        auto rows = Transcript::rows(*session);
        benchmark::DoNotOptimize(rows.data());
    });
}

// Selection: the store hands out the session and a fresh model fills.
void BM_Open(benchmark::State& state) {
    const auto& store = *world().store;
    rowsBaseline.compare(state, [&] {
        TranscriptModel model;
        model.setConversation(store.conversation(kConversationId));
        benchmark::DoNotOptimize(model.rowCount());
    });
}

}  // namespace

BENCHMARK(BM_TranscriptRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const Figures f = measureOnce();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double fileMb = world().fileMb;
    std::printf("{\"open_ms\": %.1f, \"open_stall_ms\": %.1f, \"live_append_stall_ms\": %.1f, "
                "\"rss_added_mb\": %.1f, \"rss_added_of_file\": %.3f, \"rss_store_mb\": %.1f, \"file_mb\": %.1f}\n",
                f.openMs, f.openStallMs, f.liveAppendStallMs, world().readerMb, world().readerMb / fileMb,
                f.rssAddedMb, fileMb);
    std::fflush(stdout);
    // The store's workers end before the application object goes.
    world().store->stop();
    world().store.reset();
    return 0;
}
