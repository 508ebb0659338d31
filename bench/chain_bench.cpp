// `kette` over a generated home of 2,000 live sessions and 2,000 sessions that only the
// archive holds (about 2.5 GB together), every one with a desktop-app record, and a chain of 20
// sessions through both kinds, with a warm file cache. The baseline of the same run is the
// session index alone (listing the files, reading the records and the manifest), which every
// command pays; the counters give both times and their ratio. A second benchmark decodes every
// archived copy whole, one after another, as a chain would without reading their heads in the
// parallel pass.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "CorpusGenerator.h"
#include "archive/CodeArchive.h"
#include "foundation/Files.h"
#include "headless/cli/ChainCommand.h"
#include "model/ChatRecords.h"
#include "sessions/Chain.h"
#include "sessions/Noise.h"
#include "sessions/ChainReport.h"
#include "sessions/SessionIndex.h"

using namespace brinquell;
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kLive = 2000;
constexpr std::size_t kArchived = 2000;
constexpr std::size_t kChain = 20;   // the first half archived, the second half live
constexpr std::uint64_t kLiveBytes = 256 * 1024;
constexpr std::size_t kArchivedBytes = 1024 * 1024;

std::string hex8(std::size_t n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08zx", n);
    return buf;
}

// Session n: CLI id and app key share the 8-digit prefix n.
std::string cliOf(std::size_t n) { return hex8(n) + "-0000-4000-8000-" + hex8(n) + "0000"; }
std::string keyOf(std::size_t n) { return "local_" + cliOf(n); }

void writeRecord(const fs::path& root, std::size_t n, bool archived, const std::string& title) {
    double created = (1767225600.0 + static_cast<double>(n) * 60) * 1000;
    std::string json = "{\"sessionId\":\"" + keyOf(n) + "\",\"cliSessionId\":\"" + cliOf(n) + "\",\"title\":\"" +
                       title + "\",\"isArchived\":" + (archived ? "true" : "false") +
                       ",\"cwd\":\"/home/nutzer/projekt\",\"createdAt\":" + std::to_string(created) +
                       ",\"lastActivityAt\":" + std::to_string(created + 60000) + "}";
    files::writeAtomically(root / "acc/org" / ("local_" + cliOf(n) + ".json"), json);
}

std::string userLine(const std::string& text, int minute) {
    return "{\"type\":\"user\",\"uuid\":\"u" + std::to_string(minute) +
           "\",\"timestamp\":\"2026-01-01T00:" + (minute < 10 ? "0" : "") + std::to_string(minute) +
           ":00.000Z\",\"message\":{\"role\":\"user\",\"content\":\"" + text + "\"}}\n";
}

struct Setup {
    std::unique_ptr<bench::ScratchDir> scratch;
    SessionIndex::Paths paths;
    fs::path home;
    std::uint64_t bytes = 0;
};

// The first prompt by which session n of the chain takes over from session n - 1.
std::string chainPrompt(std::size_t n) { return "Mach weiter wie in local_" + hex8(n - 1) + " besprochen"; }

Setup& setup() {
    static Setup s = [] {
        Setup s;
        s.scratch = std::make_unique<bench::ScratchDir>();
        s.home = s.scratch->path() / "home";
        s.paths = {s.home / ".config/Claude/claude-code-sessions", s.home / ".claude/projects",
                   s.scratch->path() / "data/code-archive"};
        fs::create_directories(s.paths.appSessionsRoot / "acc/org");
        fs::create_directories(s.paths.cacheDir);
        fs::create_directories(s.home / "Claude");

        // Live sessions 0 … kLive-1: generated files renamed to their CLI ids. The chain's live
        // half is n = kArchived-kChain/2+… (see below); those get their own first prompt.
        auto generated = bench::writeProjects(s.paths.projectsRoot, kLive, kLiveBytes, 7);
        CodeArchive::Manifest manifest;
        for (std::size_t i = 0; i < generated.size(); ++i) {
            std::size_t n = kArchived + i;
            fs::path target = generated[i].path.parent_path() / (cliOf(n) + ".jsonl");
            fs::rename(generated[i].path, target);
            s.bytes += generated[i].bytes;
            std::size_t chainIndex = n - (kArchived - kChain / 2);
            bool inChain = chainIndex < kChain;
            if (inChain) {
                // Its first prompt names the chain predecessor; the rest of the file stays.
                std::string rest = *files::readAll(target, SIZE_MAX);
                files::writeAtomically(target, userLine(chainPrompt(n), 1) + rest);
            }
            writeRecord(s.paths.appSessionsRoot, n, false,
                        inChain && chainIndex + 1 < kChain ? "Kette (alt)" : "Projekt " + std::to_string(n));
        }

        // Archive-only sessions 0 … kArchived-1: cache files of about 1 MB with a manifest entry
        // whose session file is gone.
        for (std::size_t n = 0; n < kArchived; ++n) {
            std::size_t chainIndex = n - (kArchived - kChain / 2);
            bool inChain = n >= kArchived - kChain / 2;
            Conversation c;
            c.id = "code:" + cliOf(n);
            c.title = "Archiviert " + std::to_string(n);
            ChatMessage first;
            first.id = "m0";
            first.date = Date::fromUnix(1767225600.0 + static_cast<double>(n));
            first.blocks.push_back(MessageBlock::makeText(inChain && chainIndex > 0 ? chainPrompt(n)
                                                                                   : "Frage " + std::to_string(n)));
            c.messages.push_back(first);
            std::string body(4000, 'x');
            for (std::size_t m = 1; c.messages.size() * 4100 < kArchivedBytes; ++m) {
                ChatMessage answer;
                answer.id = "m" + std::to_string(m);
                answer.role = m % 2 ? ChatRole::assistant : ChatRole::user;
                answer.date = first.date;
                answer.blocks.push_back(MessageBlock::makeText(body));
                c.messages.push_back(std::move(answer));
            }
            std::string bytes = encodeConversation(c);
            s.bytes += bytes.size();
            files::writeAtomically(s.paths.cacheDir / ("code_" + cliOf(n) + ".json"), bytes);
            CodeArchive::Entry entry;
            entry.path = (s.paths.projectsRoot / "gone" / (cliOf(n) + ".jsonl")).string();
            entry.conversationId = c.id;
            entry.modified = Date{0};
            entry.size = 0;
            entry.version = 3;
            manifest[entry.path] = entry;
            writeRecord(s.paths.appSessionsRoot, n, true, c.title);
        }
        files::writeAtomically(s.paths.cacheDir / "manifest.json", CodeArchive::encodeManifest(manifest));
        return s;
    }();
    return s;
}

double ketteSeconds = 0;   // the average of BM_KetteWarm, for the comparison below

double secondsOf(const std::function<void()>& f) {
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_KetteWarm(benchmark::State& state) {
    Setup& s = setup();
    ::setenv("HOME", s.home.c_str(), 1);
    const std::string start = keyOf(kArchived);   // the first live session of the chain
    std::size_t nodes = 0;
    double indexOnly = 0, kette = 0;
    // One untimed run warms the file cache.
    { auto index = std::make_shared<SessionIndex>(s.paths); Chain chain(index, start); }
    for (auto _ : state) {
        indexOnly += secondsOf([&] { auto index = std::make_shared<SessionIndex>(s.paths); benchmark::DoNotOptimize(index); });
        double t = secondsOf([&] {
            auto index = std::make_shared<SessionIndex>(s.paths);
            Chain chain(index, start);
            auto report = ChainReport::chainJSON(*index, chain);
            auto text = Commands::ketteMarkdown(*index, report);
            nodes = report.sessions.size();
            benchmark::DoNotOptimize(text);
        });
        kette += t;
        state.SetIterationTime(t);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["GB"] = static_cast<double>(s.bytes) / 1e9;
    state.counters["chain"] = static_cast<double>(nodes);
    state.counters["kette_s"] = kette / n;
    state.counters["index_s"] = indexOnly / n;
    state.counters["kette_over_index"] = indexOnly > 0 ? kette / indexOnly : 0;
    ketteSeconds = kette / n;
}
BENCHMARK(BM_KetteWarm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// For comparison: the first prompts of the archive-only sessions found by decoding every cache
// file whole, one after another.
void BM_ArchivedPromptsDecodedWhole(benchmark::State& state) {
    Setup& s = setup();
    std::size_t found = 0;
    double total = 0;
    for (auto _ : state) {
        double t = secondsOf([&] {
            found = 0;
            for (std::size_t n = 0; n < kArchived; ++n) {
                auto bytes = files::readAll(s.paths.cacheDir / ("code_" + cliOf(n) + ".json"), SIZE_MAX);
                auto c = bytes ? decodeConversation(*bytes) : std::nullopt;
                if (!c) continue;
                for (const auto& m : c->messages)
                    if (Noise::isRealPrompt(m)) {
                        ++found;
                        break;
                    }
            }
        });
        total += t;
        state.SetIterationTime(t);
    }
    const double seconds = total / static_cast<double>(state.iterations());
    state.counters["prompts"] = static_cast<double>(found);
    state.counters["decode_s"] = seconds;
    state.counters["decode_over_kette"] = ketteSeconds > 0 ? seconds / ketteSeconds : 0;
}
BENCHMARK(BM_ArchivedPromptsDecodedWhole)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
