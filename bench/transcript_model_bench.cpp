// The main thread's share of showing one very long session (about 200 MB on disk, some 10,000
// messages and 33,000 transcript rows): filling the transcript model when the conversation
// opens, applying a live append (one more answer) to it, with and without a search query whose
// matches are kept, and matching a new query: the whole round trip (the rows are matched on a
// worker) and the main thread's share of it. Each reports its time relative to building the
// transcript rows alone (what any showing of the session costs anyway) as the counter "x_rows".
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QObject>

#include <chrono>
#include <cstdio>
#include <memory>

#include "BenchSupport.h"
#include "BenchTiming.h"
#include "CorpusGenerator.h"
#include "model/ClaudeCodeImporter.h"
#include "model/Transcript.h"
#include "models/TranscriptModel.h"

using namespace brinquell;

namespace {

struct Corpus {
    bench::ScratchDir dir;
    std::shared_ptr<const Conversation> session;
    std::shared_ptr<const Conversation> grown;  // the session with one more answer
    std::uint64_t bytes = 0;
};

const Corpus& corpus() {
    // Destroyed at exit, which removes the generated file.
    static const std::unique_ptr<Corpus> c = [] {
        auto out = std::make_unique<Corpus>();
        const auto file = out->dir.path() / "p" / "4b1c9d2e-bench.jsonl";
        auto generated = bench::writeSession(file, 200ull << 20, 7, bench::SessionShape::realistic);
        out->bytes = generated.bytes;
        auto parsed = ClaudeCodeImporter::parse(file, std::nullopt);
        if (!parsed) std::abort();
        out->session = std::make_shared<const Conversation>(*parsed);
        ChatMessage more;
        more.id = "appended-answer";
        more.role = ChatRole::assistant;
        more.blocks.push_back(MessageBlock::makeText("Noch eine Antwort am Ende der Sitzung."));
        parsed->messages.push_back(std::move(more));
        out->grown = std::make_shared<const Conversation>(std::move(*parsed));
        std::fprintf(stderr, "session: %.0f MB, %zu messages, %zu rows\n", double(out->bytes) / 1048576.0,
                     out->session->messages.size(), Transcript::rows(*out->session).size());
        return out;
    }();
    return *c;
}

bench::Baseline rowsBaseline("x_rows");

void BM_TranscriptRows(benchmark::State& state) {
    const auto& c = corpus();
    rowsBaseline.measure(state, [&] {
        auto rows = Transcript::rows(*c.session);
        benchmark::DoNotOptimize(rows.data());
    });
}

// Opening: the first fill of a fresh model.
void BM_Open(benchmark::State& state) {
    const auto& c = corpus();
    rowsBaseline.compare(state, [&] {
        TranscriptModel model;
        model.setConversation(c.session);
        benchmark::DoNotOptimize(model.rowCount());
    });
}

// A live append, alternating between the session and its grown value (the way back removes
// the row again, which costs the same).
void liveAppend(benchmark::State& state, const QString& query) {
    const auto& c = corpus();
    TranscriptModel model;
    model.setConversation(c.session);
    model.setQuery(query);
    while (model.isMatching()) QCoreApplication::processEvents();
    bool flip = false;
    rowsBaseline.compare(state, [&] {
        model.setConversation(flip ? c.session : c.grown);
        flip = !flip;
    });
}

void BM_LiveAppend(benchmark::State& state) { liveAppend(state, QString()); }
void BM_LiveAppendWhileSearching(benchmark::State& state) { liveAppend(state, QStringLiteral("parser fehler")); }

// A new query, from setQuery until its matches arrived (queryChanged): every row's search text
// folded and matched on a worker.
void BM_Query(benchmark::State& state) {
    const auto& c = corpus();
    TranscriptModel model;
    model.setConversation(c.session);
    int arrived = 0;
    QObject::connect(&model, &TranscriptModel::queryChanged, [&] { ++arrived; });
    bool flip = false;
    rowsBaseline.compare(state, [&] {
        const int before = arrived;
        model.setQuery(flip ? QStringLiteral("parser fehler") : QStringLiteral("parser"));
        flip = !flip;
        while (arrived == before) QCoreApplication::processEvents();
    });
}

// The main thread's share of a new query: the setQuery call itself and the handling of the
// result when it arrives. The waiting in between, while the worker matches, is not counted.
void BM_QueryMainThread(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto& c = corpus();
    TranscriptModel model;
    model.setConversation(c.session);
    int arrived = 0;
    QObject::connect(&model, &TranscriptModel::queryChanged, [&] { ++arrived; });
    bool flip = false;
    double total = 0;
    for (auto _ : state) {
        const int before = arrived;
        auto start = Clock::now();
        model.setQuery(flip ? QStringLiteral("parser fehler") : QStringLiteral("parser"));
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        flip = !flip;
        // Each pass only handles what is pending; the pass that delivers the result is counted.
        while (arrived == before) {
            start = Clock::now();
            QCoreApplication::processEvents();
            if (arrived != before) seconds += std::chrono::duration<double>(Clock::now() - start).count();
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    rowsBaseline.report(state, total / static_cast<double>(state.iterations()));
}

}  // namespace

BENCHMARK(BM_TranscriptRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveAppend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveAppendWhileSearching)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Query)->Unit(benchmark::kMillisecond);
// Manual time counts only a small part of each iteration's wall time: a fixed count keeps the
// run short.
BENCHMARK(BM_QueryMainThread)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
