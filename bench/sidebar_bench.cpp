// The main thread's share of the sidebar over 10,000 conversations: applying a new library
// state to the list model (a live session moving to the top, as a whole new state and as the
// patch of its one row, a search publishing its hits) and
// reading the rows of one screen while scrolling. The search itself runs on worker threads
// (search_bench measures it). Each benchmark reports its time relative to copying the list of
// summaries once (what every change of the library costs anyway) as the counter "x_copy".
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTimeZone>

#include <string>
#include <vector>

#include "BenchTiming.h"
#include "models/SidebarModel.h"

using namespace brinquell;

namespace {

constexpr int kConversations = 10000;
constexpr int kScreenRows = 40;

const QDateTime& now() {
    static const QDateTime t(QDate(2026, 12, 16), QTime(12, 0), QTimeZone("Europe/Berlin"));
    return t;
}

const std::vector<ConversationSummary>& summaries() {
    static const std::vector<ConversationSummary> rows = [] {
        std::vector<ConversationSummary> out;
        double top = static_cast<double>(now().toSecsSinceEpoch());
        for (int i = 0; i < kConversations; ++i) {
            ConversationSummary s;
            s.id = "code:bench-" + std::to_string(i);
            s.title = "Sitzung " + std::to_string(i) + " über die Änderung am Parser";
            s.project = "projekt-" + std::to_string(i % 40);
            s.updatedAt = Date::fromUnix(top - i * 1800.0);  // half an hour apart, over seven months
            s.messageCount = 100;
            out.push_back(std::move(s));
        }
        return out;
    }();
    return rows;
}

SidebarModel::Input input(std::vector<ConversationSummary> rows) {
    SidebarModel::Input in;
    in.visible = std::move(rows);
    return in;
}

bench::Baseline copyBaseline("x_copy");

void BM_CopySummaries(benchmark::State& state) {
    copyBaseline.measure(state, [] {
        std::vector<ConversationSummary> copy = summaries();
        benchmark::DoNotOptimize(copy.data());
    });
}

// A live session grows: its row moves to the top. Each step is one apply with one move.
void BM_LiveMove(benchmark::State& state) {
    SidebarModel model;
    auto a = input(summaries());
    auto b = a;
    auto grown = b.visible[5000];
    grown.updatedAt = Date::fromUnix(static_cast<double>(now().toSecsSinceEpoch()) + 60);
    b.visible.erase(b.visible.begin() + 5000);
    b.visible.insert(b.visible.begin(), grown);
    model.apply(a, now());
    bool flip = false;
    copyBaseline.compare(state, [&] {
        model.apply(flip ? a : b, now());
        flip = !flip;
    });
}

// The same growth as a live change of one conversation: its row alone moves, back and forth.
void BM_LivePatch(benchmark::State& state) {
    SidebarModel model;
    model.apply(input(summaries()), now());
    auto grown = summaries()[5000];
    grown.updatedAt = Date::fromUnix(static_cast<double>(now().toSecsSinceEpoch()) + 60);
    const auto back = summaries()[5000];
    bool flip = false;
    copyBaseline.compare(state, [&] {
        model.patch({flip ? back : grown}, now(), SourceFilter::all, true, {});
        flip = !flip;
    });
}

// A search publishes hits for a quarter of the conversations; the next keystroke narrows them.
void BM_PublishHits(benchmark::State& state) {
    SidebarModel model;
    auto all = input(summaries());
    model.apply(all, now());
    auto wide = all, narrow = all;
    wide.query = "parser";
    narrow.query = "parser ände";
    wide.visible.clear();
    narrow.visible.clear();
    for (int i = 0; i < kConversations; i += 4) {
        const auto& s = summaries()[static_cast<std::size_t>(i)];
        wide.visible.push_back(s);
        wide.hits.emplace(s.id, SearchHit{s.id, "… die Änderung am Parser hält jetzt …", static_cast<std::size_t>(i % 7 + 1)});
        if (i % 8 == 0) {
            narrow.visible.push_back(s);
            narrow.hits.emplace(s.id, SearchHit{s.id, "… die Änderung am Parser hält jetzt …", 1});
        }
    }
    bool flip = false;
    copyBaseline.compare(state, [&] {
        model.apply(flip ? narrow : wide, now());
        flip = !flip;
    });
}

// One screen of rows read by the delegates while scrolling through hits: every role, the
// highlighted snippet included.
void BM_ScrollScreen(benchmark::State& state) {
    SidebarModel model;
    auto in = input(summaries());
    in.query = "parser";
    for (const auto& s : summaries())
        in.hits.emplace(s.id, SearchHit{s.id, "… die Änderung am Parser hält jetzt …", 2});
    model.apply(in, now());
    const auto roles = model.roleNames().keys();
    int first = 0;
    copyBaseline.compare(state, [&] {
        for (int r = first; r < first + kScreenRows; ++r)
            for (int role : roles) benchmark::DoNotOptimize(model.data(model.index(r), role));
        first = (first + kScreenRows) % (kConversations - kScreenRows);
    });
}

}  // namespace

BENCHMARK(BM_CopySummaries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LivePatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PublishHits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollScreen)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
