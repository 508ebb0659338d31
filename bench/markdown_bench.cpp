// The Markdown reader over a long generated answer, measured against one pass of the core's
// grapheme counter over the same text in the same run (the reader counts characters of every
// line once, so that pass is its floor). Each benchmark reports its time relative to that pass
// as the counter "x_graphemes".
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <string>

#include "BenchSupport.h"
#include "BenchTiming.h"

#include "foundation/Text.h"
#include "markdown/MarkdownParser.h"
#include "model/SearchQuery.h"

using namespace brinquell;

namespace {

// About 200 KB of a typical long answer.
const std::string& answer() {
    static const std::string text = bench::markdownAnswer(200000);
    return text;
}

bench::Baseline graphemeBaseline("x_graphemes");

void report(benchmark::State& state, double seconds) {
    graphemeBaseline.report(state, seconds);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answer().size()));
}

void BM_GraphemePass(benchmark::State& state) {
    const auto& t = answer();
    graphemeBaseline.measure(state, [&] { benchmark::DoNotOptimize(text::graphemeBoundaries(t)); });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * t.size()));
}

void BM_ParseUncached(benchmark::State& state) {
    const auto& t = answer();
    report(state, bench::secondsPerIteration(state, [&] { benchmark::DoNotOptimize(MarkdownParser::parseUncached(t)); }));
}

void BM_ParseCached(benchmark::State& state) {
    const auto& t = answer();
    MarkdownParser::parse(t);
    report(state, bench::secondsPerIteration(state, [&] { benchmark::DoNotOptimize(MarkdownParser::parse(t)); }));
}

// Styling every running text of the answer, as a renderer draws it, with a search marked.
void BM_InlineWithHighlight(benchmark::State& state) {
    const auto& t = answer();
    auto blocks = MarkdownParser::parse(t);
    SearchQuery query("größe fehler");
    RichTextStyle style;
    report(state, bench::secondsPerIteration(state, [&] {
        for (const auto& b : *blocks)
            if (b.kind != MarkdownBlock::Kind::code && b.kind != MarkdownBlock::Kind::table)
                benchmark::DoNotOptimize(MarkdownParser::inlineText(b.text, &query, style));
    }));
}

}  // namespace

BENCHMARK(BM_GraphemePass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseUncached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InlineWithHighlight)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
