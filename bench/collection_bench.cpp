// The collection panel's size estimate over a collection holding one 200 MB session: the
// longest time the main thread is held in one go while the estimate runs ("stall_ms"), against
// copying and formatting that session on the main thread at once, which is what the estimate
// would hold it for without its slices and worker ("x_sync": the stall as a share of that).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "screens/CollectionPanelModel.h"
#include "flows/ScriptedDialogs.h"
#include "model/TranscriptFormatter.h"
#include "platform/SettingsFile.h"
#include "stores/AppState.h"
#include "stores/CollectionStore.h"
#include "stores/ErrorQueue.h"
#include "stores/LibraryStore.h"
#include "stores/Settings.h"

using namespace brinquell;

namespace {

constexpr int kMessages = 20000;
constexpr std::size_t kMessageBytes = 10000;   // 20,000 × 10 kB: 200 MB of text

Conversation session() {
    Conversation c;
    c.id = "S";
    c.title = "Große Sitzung";
    for (int i = 0; i < kMessages; ++i) {
        ChatMessage m;
        m.id = "m" + std::to_string(i);
        m.role = i % 2 ? ChatRole::assistant : ChatRole::user;
        std::string text(kMessageBytes, 'a' + i % 26);
        for (std::size_t k = 80; k < text.size(); k += 81) text[k] = '\n';
        m.blocks.push_back(MessageBlock::makeText(std::move(text)));
        c.messages.push_back(std::move(m));
    }
    return c;
}

struct World {
    QTemporaryDir dir;
    ErrorQueue errors;
    Settings settings{SettingsFile::standard(), errors};
    CollectionStore collections{std::filesystem::path(dir.filePath("collections.json").toStdString()), settings,
                                errors};
    LibraryStore library{settings, errors};
    AppState appState;
    ScriptedDialogs dialogs;

    World() {
        ConversationMap map;
        map.emplace("S", std::make_shared<const Conversation>(session()));
        library.setConversationsForTesting(std::move(map));
        collections.create("Groß");
    }
};

World& world() {
    static World* w = new World;   // never destroyed: its stores are not torn down after the application
    return *w;
}

double syncMs() {
    static const double ms = [] {
        QElapsedTimer clock;
        clock.start();
        const Conversation copy = *world().library.conversations().at("S");
        benchmark::DoNotOptimize(TranscriptFormatter::format(copy));
        return clock.nsecsElapsed() / 1e6;
    }();
    return ms;
}

void BM_EstimateStall(benchmark::State& state) {
    World& w = world();
    const double sync = syncMs();
    double longest = 0;
    for (auto _ : state) {
        CollectionPanelModel panel(w.collections, w.library, w.appState, w.dialogs);
        w.collections.add("S");   // the key changes: the estimate starts
        while (panel.estimating()) {
            QElapsedTimer turn;
            turn.start();
            QCoreApplication::processEvents();
            longest = std::max(longest, turn.nsecsElapsed() / 1e6);
        }
        benchmark::DoNotOptimize(panel.sizeChars());
        w.collections.remove("S");
    }
    state.counters["stall_ms"] = longest;
    state.counters["sync_ms"] = sync;
    state.counters["x_sync"] = longest / sync;
}

}  // namespace

BENCHMARK(BM_EstimateStall)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
