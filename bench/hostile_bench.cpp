// Inputs that used to take quadratic time: a 14 MB prompt made of system reminders, cleaned; and
// a 300 MB line arriving in pieces, read incrementally after every piece. Each is reported with
// a linear baseline measured in the same run (a copy of the text; writing the pieces alone).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "foundation/Files.h"
#include "model/ClaudeCodeImporter.h"
#include "model/ClaudeCodeText.h"

using namespace brinquell;
namespace fs = std::filesystem;

namespace {

// Appends whole rounds until the size is reached, so the text ends on a complete tag and can run
// past `bytes`. The longest round with a six-digit number is 70 + 41 + 12 = 123 bytes, which the
// 128 spare bytes hold without a reallocation.
std::string remindersText(std::size_t bytes) {
    std::string out;
    out.reserve(bytes + 128);
    std::size_t n = 0;
    while (out.size() < bytes) {
        out += "<system-reminder>Note ";
        out += std::to_string(n++);
        out += ": keep the tests green.</system-reminder>\n";
        // `n` is already incremented here: a selection follows reminders 2, 5, 8 and typed words
        // follow 4, 9, 14, so reminder 14 is followed by both.
        if (n % 3 == 0) out += "<ide_selection>int x = 1;</ide_selection>";
        if (n % 5 == 0) out += "typed words ";
    }
    return out;
}

// Built on the first call and then shared, so cleaning and copying work on identical bytes and
// their times can be divided.
const std::string& reminders() {
    static const std::string text = remindersText(std::size_t{14} << 20);
    return text;
}

void BM_CleanReminders(benchmark::State& state) {
    std::size_t kept = 0;
    for (auto _ : state) {
        auto cleaned = ClaudeCodeText::clean(reminders());
        kept = cleaned ? cleaned->size() : 0;
        benchmark::DoNotOptimize(cleaned);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reminders().size()));
    state.counters["kept_bytes"] = static_cast<double>(kept);
}

// Baseline: one copy of the same text.
void BM_CopyText(benchmark::State& state) {
    for (auto _ : state) {
        std::string copy = reminders();
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reminders().size()));
}

// Set by main before the benchmarks run, because they dereference it unchecked.
std::unique_ptr<bench::ScratchDir> scratch;
std::uint64_t lineMegabytes = 300;

// The pieces of one prompt line of `lineMegabytes`, handed to `each` in the lengths the
// incremental self-test uses; the line is closed at the end and gets its line feed.
template <typename Each>
void pieces(Each each) {
    const std::uint64_t textBytes = lineMegabytes << 20;
    const std::string head = R"({"parentUuid":null,"type":"user","uuid":"u1","message":{"role":"user","content":")";
    const std::string tail = "\"}}";
    std::string block(std::size_t{256} << 10, 'x');
    // Puts a brace at offsets 0, 448, 896 and so on, and a space at the other multiples of 64. The
    // block has no quote, backslash or line feed, so the JSON string stays open until `tail`.
    for (std::size_t i = 0; i < block.size(); i += 64) block[i] = (i / 64) % 7 == 0 ? '}' : ' ';
    each(head);
    std::uint64_t done = 0, length = 7919;
    while (done < textBytes) {
        // The last piece is cut to what remains, so the text is exactly `textBytes` long. Each
        // piece starts again at the front of the block.
        std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>({length, textBytes - done, block.size()}));
        each(std::string_view(block.data(), want));
        done += want;
        // Gives the same uneven lengths on every run: 7919, 103947, 102276 and so on. They stay
        // within 1000 to 251006, below the block's 262144 bytes; a larger modulus would need a
        // larger block.
        length = (length * 13) % 250007 + 1000;
    }
    each(tail);
    each("\n");
}

// Writes the pieces to a fresh file; after each, `afterPiece` runs.
template <typename After>
std::size_t writePieces(const fs::path& file, After afterPiece) {
    fs::remove(file);
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return 0;
    std::size_t count = 0;
    pieces([&](std::string_view piece) {
        files::writeAll(fd, piece.data(), piece.size());
        ++count;
        afterPiece();
    });
    ::close(fd);
    return count;
}

void BM_IncrementalHugeLine(benchmark::State& state) {
    const fs::path file = scratch->path() / "p" / "huge.jsonl";
    std::size_t steps = 0, messages = 0;
    for (auto _ : state) {
        ClaudeCodeImporter::IncrementalSession session(file, std::nullopt);
        // The callback runs while the file is still open for writing, so the reader meets an
        // unfinished line after every piece but the last. The time therefore includes the writing,
        // which main subtracts.
        steps = writePieces(file, [&] { session.readNewLines(); });
        messages = session.parser.messages.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (lineMegabytes << 20)));
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["messages"] = static_cast<double>(messages);
}

// Baseline: one whole read of the finished line (what any reader must do once).
void BM_WholeReadHugeLine(benchmark::State& state) {
    const fs::path file = scratch->path() / "p" / "huge.jsonl";
    // Written before the timed loop, so this benchmark needs no file from another one and its time
    // covers reading only.
    writePieces(file, [] {});
    std::size_t messages = 0;
    for (auto _ : state) {
        // A new session per iteration starts without the progress of the previous one.
        ClaudeCodeImporter::IncrementalSession session(file, std::nullopt);
        session.readNewLines();
        messages = session.parser.messages.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (lineMegabytes << 20)));
    state.counters["messages"] = static_cast<double>(messages);
}

// Baseline: writing the same pieces without reading.
void BM_WritePiecesOnly(benchmark::State& state) {
    const fs::path file = scratch->path() / "p" / "huge.jsonl";
    for (auto _ : state) writePieces(file, [] {});
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * (lineMegabytes << 20)));
}

// `Iterations(3)` also adds "/iterations:3" to the reported name. Main looks results up by that
// full name, so a changed count must be changed there too.
BENCHMARK(BM_CleanReminders)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopyText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_IncrementalHugeLine)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WholeReadHugeLine)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WritePiecesOnly)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Has to come before the benchmarks run, since they read the size as they go. Text that is not
    // a number gives 0, a line with an empty prompt.
    if (const char* mb = std::getenv("BRINQUELL_BENCH_LINE_MB")) lineMegabytes = std::strtoull(mb, nullptr, 10);
    scratch = std::make_unique<bench::ScratchDir>();
    // `writePieces` creates the file but not its directory.
    fs::create_directories(scratch->path() / "p");
    bench::CapturingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double clean = reporter.seconds["BM_CleanReminders/iterations:3"];
    const double copy = reporter.seconds["BM_CopyText/iterations:3"];
    const double incremental = reporter.seconds["BM_IncrementalHugeLine/iterations:1"];
    const double write = reporter.seconds["BM_WritePiecesOnly/iterations:1"];
    const double whole = reporter.seconds["BM_WholeReadHugeLine/iterations:1"];
    std::printf("cleaning %.1f MB of reminders: %.3f s (%.1f x a copy of the text)\n", reminders().size() / 1048576.0,
                clean, copy > 0 ? clean / copy : 0.0);
    // With 3.0 s in pieces, 1.0 s for writing and 1.6 s for the whole read, the ratio is (3.0 -
    // 1.0) / 1.6 = 1.25. A baseline of zero prints 0.0 instead of dividing.
    std::printf("reading a %llu MB line in pieces: %.3f s; writing the pieces alone %.3f s; one whole read of the "
                "finished line %.3f s; pieces minus writing against the whole read: %.2f x\n",
                static_cast<unsigned long long>(lineMegabytes), incremental, write, whole,
                whole > 0 ? (incremental - write) / whole : 0.0);
    scratch.reset();
    return 0;
}
