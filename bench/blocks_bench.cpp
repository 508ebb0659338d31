// The transcript's block styling for long content: a 300 KB answer (mixed Markdown, and a pasted
// log that is one long paragraph) and a 2,000-line tool output. Two kinds of figure:
//   - the styling itself, as it runs on a worker, relative to one grapheme pass over the same
//     text in the same run ("x_graphemes");
//   - the block model filling a view: the longest time the main thread was busy between two
//     turns of its event loop ("stall_ms", its own CPU time, so that a busy machine's scheduling
//     does not count; "wall_gap_ms" is the same gap by the clock), against styling the same text
//     on the main thread ("x_sync": the stall as a share of doing it all at once).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <string>
#include <unordered_map>

#include "BenchSupport.h"
#include "BenchTiming.h"

#include "foundation/Text.h"
#include "markdown/MarkdownBlockModel.h"
#include "markdown/MarkdownParser.h"
#include "markdown/StyledMarkdown.h"
#include "model/SearchQuery.h"

using namespace brinquell;

namespace {

constexpr std::size_t kAnswerBytes = 300 * 1024;

const std::string& answer() {
    static const std::string text = bench::markdownAnswer(kAnswerBytes);
    return text;
}

// A pasted log: one paragraph of 300 KB.
const std::string& pastedLog() {
    static const std::string text = [] {
        std::string t;
        for (int i = 0; t.size() < kAnswerBytes; ++i)
            t += "2026-12-17T00:" + std::to_string(i % 60) + " WARN worker_" + std::to_string(i % 7) +
                 " retry <job id=" + std::to_string(i) + "> after *timeout* & back-off\n";
        return t;
    }();
    return text;
}

// 2,000 lines of a build's output, as a tool call returns it.
const std::string& toolOutput() {
    static const std::string text = [] {
        std::string t;
        for (int i = 0; i < 2000; ++i)
            t += "src/core/model/File" + std::to_string(i % 40) + ".cpp:" + std::to_string(i) +
                 ":12: warning: unused variable 'größe' [-Wunused-variable] <&>\n";
        return t;
    }();
    return text;
}

// The tool output as the Markdown view gets it when it is pasted into an answer: one code block.
const std::string& toolOutputAsCode() {
    static const std::string text = "```\n" + toolOutput() + "```\n";
    return text;
}

// CPU seconds the calling thread has used.
double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double graphemeSeconds(benchmark::State& state, const std::string& text) {
    return bench::secondsPerIteration(state, [&] { benchmark::DoNotOptimize(text::graphemeBoundaries(text)); });
}

double& baseline(const std::string& text) {
    static std::unordered_map<const std::string*, double> seconds;
    return seconds[&text];
}

void BM_GraphemePass(benchmark::State& state, const std::string* text) {
    baseline(*text) = graphemeSeconds(state, *text);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text->size()));
}

// Styling every block as the worker does, with the reader's cache emptied each time.
void BM_Style(benchmark::State& state, const std::string* text, const char* query) {
    const SearchQuery search(query);
    const RichTextStyle style;
    const double seconds = bench::secondsPerIteration(state, [&] {
        MarkdownParser::cache().clear();
        benchmark::DoNotOptimize(StyledMarkdown::style(*text, &search, style));
    });
    if (baseline(*text) > 0) state.counters["x_graphemes"] = seconds / baseline(*text);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text->size()));
}

// The tool row's output with a search marked (the plain text, escaped for the rich-text view).
void BM_ToolOutputMarked(benchmark::State& state) {
    const SearchQuery search("größe");
    const RichTextStyle style;
    const double seconds = bench::secondsPerIteration(
        state, [&] { benchmark::DoNotOptimize(MarkdownParser::highlightedPlain(toolOutput(), search, style)); });
    if (baseline(toolOutput()) > 0) state.counters["x_graphemes"] = seconds / baseline(toolOutput());
}

// The block model filling from nothing, while the main thread's event loop is watched: the
// longest time between two turns is the longest stall a window would see.
void BM_ModelFill(benchmark::State& state, const std::string* text) {
    const QString qtext = QString::fromStdString(*text);
    double worstStall = 0, worstGap = 0, syncSeconds = 0;
    {
        // The same work done on the main thread in one go: what the stall would be without the
        // worker and the slices.
        const double start = threadCpuSeconds();
        MarkdownParser::cache().clear();
        benchmark::DoNotOptimize(StyledMarkdown::style(*text, nullptr, RichTextStyle()));
        syncSeconds = threadCpuSeconds() - start;
    }
    for (auto _ : state) {
        MarkdownParser::cache().clear();
        StyledMarkdown::cache().clear();
        MarkdownBlockModel model;
        QElapsedTimer sinceTurn;
        double cpuAtTurn = 0;
        auto turn = [&] {
            worstStall = std::max(worstStall, threadCpuSeconds() - cpuAtTurn);
            worstGap = std::max(worstGap, sinceTurn.nsecsElapsed() / 1e9);
            sinceTurn.restart();
            cpuAtTurn = threadCpuSeconds();
        };
        QTimer probe;
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, turn);
        probe.start();
        sinceTurn.start();
        cpuAtTurn = threadCpuSeconds();
        model.setText(qtext);   // the caller's share of the work counts as a stall too
        while (!model.ready()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        turn();
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["stall_ms"] = worstStall * 1000;
    state.counters["wall_gap_ms"] = worstGap * 1000;
    state.counters["sync_ms"] = syncSeconds * 1000;
    if (syncSeconds > 0) state.counters["x_sync"] = worstStall / syncSeconds;
}

}  // namespace

BENCHMARK_CAPTURE(BM_GraphemePass, answer, &answer())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GraphemePass, log, &pastedLog())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GraphemePass, tool_output, &toolOutput())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Style, answer, &answer(), "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Style, answer_search, &answer(), "größe fehler")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Style, log, &pastedLog(), "timeout")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToolOutputMarked)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ModelFill, answer, &answer())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ModelFill, log, &pastedLog())->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ModelFill, tool_output, &toolOutputAsCode())->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
