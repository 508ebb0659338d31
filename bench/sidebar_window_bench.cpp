// The window's main thread while the sidebar works over a large library: 10,000 conversations
// with 250,000 messages. A heartbeat timer on the main thread (every millisecond) records the
// longest gap between two of its ticks, which is the longest time the window could not answer.
//   - BM_IdleHeartbeat: the baseline, the same window doing nothing.
//   - BM_TypeInSearch: one character after another typed into the search field; the search runs
//     on worker threads, the main thread applies the hits to the list and draws.
//   - BM_ScrollList: the list of 10,000 rows scrolled from top to bottom, one screen a frame.
//   - BM_LiveAppend: a Claude Code session that grows while the window runs, one line at a
//     time; each time until its row stands at the top of the list and is drawn.
// Counters: stall_ms (longest gap), stall_x_idle (against the idle baseline of the same run),
// and for scrolling the number of row items the list holds after the scroll (reused, not one
// per row) beside the rows passed. Offscreen with the software renderer.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdlib>
#include <unistd.h>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "MainThreadStall.h"
#include "WindowProgram.h"
#include "stores/LibraryStore.h"
#include "theme/BrandFonts.h"

Q_IMPORT_QML_PLUGIN(BrinquellPlugin)

namespace fs = std::filesystem;
using namespace brinquell;
using bench::Heartbeat;

namespace {

constexpr int kConversations = 10000;
constexpr int kMessagesEach = 25;

std::string iso(std::int64_t unixSeconds) {
    std::time_t t = std::time_t(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S.000000Z", &tm);
    return buf;
}

// <tmp>/brinquell-bench-sidebar: a home without sessions and a data folder with one claude.ai
// export of 10,000 chats (250,000 messages), generated once.
fs::path prepareHome() {
    const fs::path base = fs::temp_directory_path() / "brinquell-bench-sidebar";
    if (fs::exists(base / "complete")) return base;
    fs::remove_all(base);
    fs::create_directories(base / "home" / ".claude" / "projects");
    const fs::path exportDir = base / "data" / "exports" / "export-2026-12-01T10-00-00Z";
    fs::create_directories(exportDir);
    const std::int64_t now = std::time(nullptr);
    const char* topics[] = {"Parser", "Theme", "Archiv", "Suche", "Sammlung", "Übergabe", "Fenster", "Zeitplan"};
    std::ofstream out(exportDir / "conversations.json", std::ios::binary);
    out << "[";
    for (int c = 0; c < kConversations; ++c) {
        const std::int64_t updated = now - std::int64_t(c) * 1500;
        nlohmann::json messages = nlohmann::json::array();
        for (int m = 0; m < kMessagesEach; ++m) {
            const std::string topic = topics[(c + m) % 8];
            std::string text = m % 2 == 0
                ? "Frage " + std::to_string(m) + " zu Sitzung " + std::to_string(c) + ": wie ändere ich " + topic +
                      " für Kapitel " + std::to_string((c * 7 + m) % 5000) + ", ohne die Tests zu brechen?"
                : "Für " + topic + " genügt es, die **Schnittstelle** zu erweitern und `apply()` anzupassen. "
                  "Danach laufen die Tests wieder; Kapitel " + std::to_string((c * 3 + m) % 5000) +
                      " bleibt unverändert, und die Änderung ist klein genug für einen Commit.";
            messages.push_back({{"uuid", "m-" + std::to_string(c) + "-" + std::to_string(m)},
                                {"sender", m % 2 == 0 ? "human" : "assistant"},
                                {"text", text},
                                {"created_at", iso(updated - (kMessagesEach - m) * 30)}});
        }
        nlohmann::json chat{{"uuid", "c-" + std::to_string(c)},
                            {"name", "Sitzung " + std::to_string(c) + " über " + topics[c % 8]},
                            {"created_at", iso(updated - 3600)},
                            {"updated_at", iso(updated)},
                            {"chat_messages", std::move(messages)}};
        out << (c ? "," : "") << chat.dump();
    }
    out << "]";
    out.close();
    std::ofstream(base / "complete") << "ok\n";
    return base;
}

using bench::Heartbeat;
using bench::runFor;
using bench::runUntil;

// One window over the generated home, loaded, for all benchmarks.
struct Window {
    WindowProgram program{false};
    QQuickItem* list = nullptr;
    QQuickItem* input = nullptr;

    Window() {
        program.load();
        runUntil([&] { return !program.library().isLoading() && program.library().conversations().size() >= kConversations; });
        runUntil([&] { return program.library().indexReady(); });
        list = program.window()->findChild<QQuickItem*>(QStringLiteral("conversationList"));
        input = program.window()->findChild<QQuickItem*>(QStringLiteral("searchInput"));
        if (!list || !input) std::abort();
        runUntil([&] { return list && list->property("count").toInt() >= kConversations; });
        runFor(300);
    }
    // Draws the current state once (a frame), as the window would after a change.
    void nextFrame() {
        QCoreApplication::processEvents();
        program.window()->grabWindow();
    }
};

Window& window() { return bench::sharedWindow<Window>(); }

double& idleStall() {
    static double ms = 0;
    return ms;
}

}  // namespace

static void BM_IdleHeartbeat(benchmark::State& state) {
    Window& w = window();
    Heartbeat beat;
    double stall = 0;
    for (auto _ : state) {
        beat.start();
        runFor(2000);
        stall = std::max(stall, beat.stop());
    }
    w.nextFrame();
    idleStall() = stall;
    state.counters["stall_ms"] = stall;
}

// Types "parser" (every conversation matches) and then a rare chapter number, one character at
// a time, each time waiting until the hits are in the list and drawn.
static void BM_TypeInSearch(benchmark::State& state) {
    Window& w = window();
    Heartbeat beat;
    double stall = 0;
    double worstKeyToListMs = 0;
    for (auto _ : state) {
        for (const QString& text : {QStringLiteral("parser"), QStringLiteral("kapitel 4711")}) {
            w.program.library().setQuery(QString());
            runUntil([&] { return !w.program.library().isSearching(); });
            w.input->forceActiveFocus();
            w.nextFrame();
            beat.start();
            for (QChar ch : text) {
                QElapsedTimer key;
                key.start();
                QTest::keyClick(w.program.window(), ch.toLatin1());
                runUntil([&] { return w.program.library().isSearching(); });
                runUntil([&] { return !w.program.library().isSearching(); });
                w.nextFrame();
                worstKeyToListMs = std::max(worstKeyToListMs, double(key.elapsed()));
            }
            stall = std::max(stall, beat.stop());
        }
    }
    w.program.library().setQuery(QString());
    runUntil([&] { return !w.program.library().isSearching(); });
    state.counters["stall_ms"] = stall;
    state.counters["stall_x_idle"] = idleStall() > 0 ? stall / idleStall() : 0;
    state.counters["key_to_list_ms"] = worstKeyToListMs;
}

// Scrolls the whole list one screen per frame.
static void BM_ScrollList(benchmark::State& state) {
    Window& w = window();
    runUntil([&] { return w.list->property("count").toInt() >= kConversations; });
    Heartbeat beat;
    double stall = 0;
    double frames = 0;
    for (auto _ : state) {
        w.list->setProperty("contentY", 0);
        w.nextFrame();
        beat.start();
        const qreal page = w.list->height();
        for (;;) {
            const qreal y = w.list->property("contentY").toReal();
            const qreal end = w.list->property("contentHeight").toReal() - page;
            if (y >= end) break;
            w.list->setProperty("contentY", std::min(end, y + page));
            w.nextFrame();
            ++frames;
        }
        stall = std::max(stall, beat.stop());
    }
    auto* content = w.list->property("contentItem").value<QQuickItem*>();
    state.counters["stall_ms"] = stall;
    state.counters["stall_x_idle"] = idleStall() > 0 ? stall / idleStall() : 0;
    state.counters["frames"] = frames / double(state.iterations());
    state.counters["rows"] = w.list->property("count").toDouble();
    state.counters["row_items_alive"] = content ? double(content->childItems().size()) : 0;
}

// Appends a line to a live session file a few times; each time the session moves to (or first
// arrives at) the top of the 10,000 rows. The wait includes the poll interval: the stall is
// what counts, not the time.
static void BM_LiveAppend(benchmark::State& state) {
    Window& w = window();
    const char* home = std::getenv("HOME");
    const fs::path dir = fs::path(home) / ".claude" / "projects" / "bench-live";
    fs::create_directories(dir);
    static int session = 0;
    const std::string stem = "live-" + std::to_string(::getpid()) + "-" + std::to_string(session++);
    const fs::path file = dir / (stem + ".jsonl");
    const std::string id = "code:" + stem;
    auto* model = w.list->property("model").value<QAbstractItemModel*>();
    if (!model) std::abort();
    auto messages = [&]() -> std::size_t {
        const auto& all = w.program.library().conversations();
        auto it = all.find(id);
        return it == all.end() ? 0 : it->second->messages.size();
    };
    Heartbeat beat;
    double stall = 0;
    int line = 0;
    for (auto _ : state) {
        for (int k = 0; k < 6; ++k, ++line) {
            const std::size_t before = messages();
            {
                std::ofstream out(file, std::ios::binary | std::ios::app);
                out << R"({"parentUuid":null,"uuid":"live-)" << line << R"(","type":"user","sessionId":")" << stem
                    << R"(","timestamp":")" << iso(std::time(nullptr)) << R"(","message":{"role":"user","content":"Zeile )"
                    << line << R"( der laufenden Sitzung"}})" << "\n";
            }
            beat.start();
            runUntil([&] {
                return messages() > before && model->rowCount() > 0 &&
                       model->index(0, 0).data(Qt::UserRole + 1).toString() == QString::fromStdString(id);
            });
            w.nextFrame();
            stall = std::max(stall, beat.stop());
        }
    }
    fs::remove(file);
    state.counters["stall_ms"] = stall;
    state.counters["stall_x_idle"] = idleStall() > 0 ? stall / idleStall() : 0;
    state.counters["rows"] = double(model->rowCount());
}

BENCHMARK(BM_IdleHeartbeat)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TypeInSearch)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScrollList)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LiveAppend)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) { return bench::runWindowBenchmarks<Window>(prepareHome(), argc, argv); }
