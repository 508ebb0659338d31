// The library search over the folded text of about 250,000 generated messages, measured against
// a plain substring scan of the same folded text in the same run (the physical limit of a search
// that looks at every text). Each search benchmark reports its time relative to the scan for
// the same query as the counter "x_scan".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "model/Library.h"
#include "model/SearchIndex.h"
#include "model/SearchQuery.h"

using namespace brinquell;

namespace {

constexpr std::size_t kConversations = 2500;
constexpr std::size_t kMessagesPerConversation = 100;  // 250,000 messages

// A vocabulary of made-up words with a few that the queries look for at known frequencies.
std::vector<std::string> vocabulary(std::mt19937& rng) {
    const char* syllables[] = {"ka", "lo", "mi", "ner", "stu", "pha", "ge", "ri", "ton", "bel",
                               "ver", "an", "sch", "ei", "dung", "ko", "tra", "fu", "zi", "wel"};
    std::vector<std::string> words;
    std::uniform_int_distribution<int> syl(0, 19), len(1, 4);
    for (int i = 0; i < 3000; ++i) {
        std::string w;
        for (int n = len(rng); n > 0; --n) w += syllables[syl(rng)];
        words.push_back(w);
    }
    // Everyday words of a coding conversation, some with capitals and umlauts.
    for (const char* w : {"Datei", "Fehler", "Funktion", "der", "die", "das", "und", "ist", "nicht", "mit",
                          "für", "Änderung", "Test", "build", "error", "file", "the", "and", "größer", "Lösung"})
        for (int k = 0; k < 40; ++k) words.push_back(w);
    return words;
}

struct BenchLibrary {
    ConversationMap conversations;
    SearchTextIndex index;
    std::size_t foldedBytes = 0;
};

const BenchLibrary& library() {
    static const BenchLibrary lib = [] {
        std::mt19937 rng(42);
        auto words = vocabulary(rng);
        std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
        std::uniform_int_distribution<int> length(20, 100);
        std::uniform_int_distribution<int> rare(0, 99999);
        BenchLibrary l;
        for (std::size_t c = 0; c < kConversations; ++c) {
            Conversation conv;
            conv.id = "code:bench-" + std::to_string(c);
            conv.title = "Sitzung " + std::to_string(c) + " " + words[pick(rng)];
            conv.updatedAt = Date{static_cast<double>(c)};
            for (std::size_t m = 0; m < kMessagesPerConversation; ++m) {
                std::string text;
                for (int n = length(rng); n > 0; --n) {
                    int r = rare(rng);
                    if (r < 40) text += "Projekt";        // common: in nearly every conversation
                    else if (r < 42) text += "Überprüfung";  // rarer: in about a third of them
                    else text += words[pick(rng)];
                    text += (n % 17 == 0) ? "\n" : " ";
                }
                ChatMessage msg;
                msg.id = conv.id + "-" + std::to_string(m);
                msg.role = (m % 2) ? ChatRole::assistant : ChatRole::user;
                msg.blocks.push_back(MessageBlock::makeText(std::move(text)));
                conv.messages.push_back(std::move(msg));
            }
            {
                std::string id = conv.id;
                l.conversations.emplace(std::move(id), std::make_shared<const Conversation>(std::move(conv)));
            }
        }
        l.index = SearchIndex::build(l.conversations);
        for (const auto& [id, t] : l.index) l.foldedBytes += t->folded.size();
        return l;
    }();
    return lib;
}

// Seconds per iteration of the plain scan, by query, filled by the scan benchmarks.
std::map<std::string, double>& scanSeconds() {
    static std::map<std::string, double> m;
    return m;
}

std::size_t countAll(std::string_view f, const std::string& term) {
    std::size_t count = 0, from = 0;
    while (from + term.size() <= f.size()) {
        const void* p = ::memmem(f.data() + from, f.size() - from, term.data(), term.size());
        if (!p) break;
        ++count;
        from = static_cast<std::size_t>(static_cast<const char*>(p) - f.data()) + term.size();
    }
    return count;
}

// The plain substring scan: every occurrence of the first term in every folded text, and each
// further term looked for once per text (what any search for all terms has to read).
std::size_t plainScan(const SearchTextIndex& index, const std::vector<std::string>& terms) {
    std::size_t count = 0;
    for (const auto& [id, t] : index) {
        const std::string_view f = t->folded;
        count += countAll(f, terms.front());
        for (std::size_t i = 1; i < terms.size(); ++i)
            count += ::memmem(f.data(), f.size(), terms[i].data(), terms[i].size()) != nullptr;
    }
    return count;
}

void BM_PlainScan(benchmark::State& state, std::string query) {
    const auto& lib = library();
    SearchQuery q(query);
    std::size_t count = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        count = plainScan(lib.index, q.terms());
        benchmark::DoNotOptimize(count);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    scanSeconds()[query] = seconds / static_cast<double>(state.iterations());
    state.counters["occurrences"] = static_cast<double>(count);
    state.counters["MB_folded"] = static_cast<double>(lib.foldedBytes) / 1e6;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * lib.foldedBytes));
}

void BM_Search(benchmark::State& state, std::string query) {
    const auto& lib = library();
    SearchQuery q(query);
    std::size_t hits = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto result = SearchIndex::search(lib.index, q);
        hits = result ? result->size() : 0;
        benchmark::DoNotOptimize(result);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                     static_cast<double>(state.iterations());
    state.counters["hits"] = static_cast<double>(hits);
    auto scan = scanSeconds().find(query);
    if (scan != scanSeconds().end() && scan->second > 0) state.counters["x_scan"] = seconds / scan->second;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * lib.foldedBytes));
}

void BM_IndexBuild(benchmark::State& state) {
    const auto& lib = library();
    for (auto _ : state) {
        auto index = SearchIndex::build(lib.conversations);
        benchmark::DoNotOptimize(index);
    }
    state.counters["messages"] = static_cast<double>(kConversations * kMessagesPerConversation);
}

// Scans first, so that each search finds the scan of its query measured before it.
const char* const kQueries[] = {"zyxwvq", "projekt", "ÜBERPRÜFUNG", "projekt überprüfung", "fehler datei"};

int registerAll() {
    for (const char* q : kQueries)
        benchmark::RegisterBenchmark((std::string("BM_PlainScan/") + q).c_str(), BM_PlainScan, std::string(q))
            ->Unit(benchmark::kMillisecond);
    for (const char* q : kQueries)
        benchmark::RegisterBenchmark((std::string("BM_Search/") + q).c_str(), BM_Search, std::string(q))
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_IndexBuild", BM_IndexBuild)->Unit(benchmark::kMillisecond)->Iterations(3);
    return 0;
}

const int registered = registerAll();

}  // namespace

BENCHMARK_MAIN();
