// The main thread's share of the favourites screen over 5,000 favourites: each keystroke in the
// sidebar's search field filters and regroups the cards. Reported relative to copying the list
// of favourites once (what every change of the store costs anyway) as "x_copy"; the typing
// benchmark also reports its slowest keystroke as "max_keystroke_ms".
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "screens/FavoritesScreenModel.h"

using namespace brinquell;

namespace {

constexpr int kFavorites = 5000;

const std::vector<Favorite>& favorites() {
    static const std::vector<Favorite> list = [] {
        std::vector<Favorite> out;
        const double top = 1.7e9;
        std::string paragraph;
        while (paragraph.size() < 1200)
            paragraph += "Der Parser liest die Sitzung Zeile für Zeile und übergibt jede Änderung an den Index. ";
        for (int i = 0; i < kFavorites; ++i) {
            Favorite f;
            f.id = "msg-" + std::to_string(i) + "#1";
            f.conversationId = "code:bench-" + std::to_string(i % 300);
            f.messageId = "msg-" + std::to_string(i);
            f.role = i % 2 ? ChatRole::user : ChatRole::assistant;
            f.text = "Antwort " + std::to_string(i) + ": " + paragraph.substr(0, 300 + (i * 37) % 900);
            f.conversationTitle = "Sitzung " + std::to_string(i % 300) + " über den Umbau";
            f.source = i % 3 ? ChatSource::claudeCode : ChatSource::claudeAI;
            f.messageDate = Date::fromUnix(top - i * 3600.0 * 5);  // five hours apart, over three years
            f.addedAt = Date::fromUnix(top - i * 60.0);
            if (i % 7 == 0) f.note = "Notiz zu Absatz " + std::to_string(i);
            out.push_back(std::move(f));
        }
        return out;
    }();
    return list;
}

bench::Baseline copyBaseline("x_copy");

void BM_CopyFavorites(benchmark::State& state) {
    copyBaseline.measure(state, [] {
        std::vector<Favorite> copy = favorites();
        benchmark::DoNotOptimize(copy.data());
    });
}

// The store's list arrives for the first time: the main thread's share (the texts are folded on
// a worker, which is not timed).
void BM_FirstFill(benchmark::State& state) {
    double seconds = 0;
    for (auto _ : state) {
        FavoritesScreenModel model;
        const auto start = std::chrono::steady_clock::now();
        model.setFavorites(favorites());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        model.waitForFoldsForTesting();
        state.ResumeTiming();
    }
    copyBaseline.report(state, seconds / static_cast<double>(state.iterations()));
}

// A query typed letter by letter and erased again, as the sidebar hands it over.
void BM_TypeQuery(benchmark::State& state) {
    FavoritesScreenModel model;
    model.setFavorites(favorites());
    model.waitForFoldsForTesting();  // the screen has been open for a moment
    const QString typed = QStringLiteral("änderung sitzung 12");
    double slowest = 0;
    const double seconds = bench::secondsPerIteration(state, [&] {
        for (qsizetype n = 1; n <= typed.size(); ++n) {
            const auto start = std::chrono::steady_clock::now();
            model.setFilter({typed.left(n), SourceFilter::all});
            slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        const auto start = std::chrono::steady_clock::now();
        model.setFilter({});
        slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    });
    copyBaseline.report(state, seconds / static_cast<double>(typed.size() + 1));  // per keystroke
    state.counters["max_keystroke_ms"] = slowest * 1000.0;
}

}  // namespace

BENCHMARK(BM_CopyFavorites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeQuery)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
