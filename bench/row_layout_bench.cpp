// The window's main thread while the transcript's list shows a heavy answer, in an offscreen
// window with the software renderer. A heartbeat on the main thread (every millisecond) records
// the longest gap between two of its ticks: the longest time the window could not answer. Each
// benchmark hands the list its conversation, waits until the list has made its first screen of
// blocks and everything in it is laid out, draws one frame and empties the list again.
//   - BM_SmallAnswer: the baseline, an answer of about 2 KB.
//   - BM_LargeAnswer: an answer of about 300 KB (a pasted log among paragraphs, lists and code).
//   - BM_LongToolOutput: an opened activity row whose tool call shows 2,000 lines of output.
// A long answer is read off the main thread; the stall counts what the list's first screen costs.
// Counters: stall_ms (longest gap) and stall_x_small (against the small answer of the same run).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "BenchTiming.h"
#include "MainThreadStall.h"
#include "WindowProgram.h"
#include "models/TranscriptModel.h"
#include "theme/BrandFonts.h"

Q_IMPORT_QML_PLUGIN(BrinquellPlugin)

namespace fs = std::filesystem;
using namespace brinquell;
using bench::Heartbeat;
using bench::runUntil;

namespace {

const char* kScene = R"(
import QtQuick
import Brinquell

Item {
    id: scene
    width: 780
    height: 900
    property TranscriptModel transcript: null
    readonly property bool ready: scene.transcript !== null && list.count > 0 && list.count === scene.transcript.count
    // The activity row and its call start open.
    RowViewState {
        id: openState
        Component.onCompleted: {
            openState.setExpanded("a#a1", true)
            openState.setExpanded("a#a1/tool/0", true)
        }
    }
    TranscriptList {
        id: list
        anchors.fill: parent
        transcript: scene.transcript
        context: TranscriptContext {
            transcript: scene.transcript
            rowState: openState
        }
    }
}
)";

// About `bytes` of Markdown as answers hold it: paragraphs with inline styles, a list, and a
// fenced block of log lines.
std::string answerText(std::size_t bytes) {
    std::string out;
    for (int i = 0; out.size() < bytes; ++i) {
        out += "## Abschnitt " + std::to_string(i) + "\n\n";
        out += "Der Lauf hat **" + std::to_string(i * 7) + "** Sitzungen gesichert; `archive.json` ist aktuell, "
               "und die Übergabe an den nächsten Schritt folgt, sobald die Prüfsummen stimmen.\n\n";
        out += "- erster Punkt\n- zweiter Punkt mit *Betonung*\n  - eingerückt\n\n```log\n";
        for (int l = 0; l < 40; ++l)
            out += "2026-12-17T03:" + std::to_string(10 + l % 50) + ":00Z INFO sitzung-" + std::to_string(i * 40 + l) +
                   " gesichert (" + std::to_string(l * 113 % 9000) + " Bytes)\n";
        out += "```\n\n";
    }
    return out;
}

std::string outputLines(int n) {
    std::string out;
    for (int i = 1; i <= n; ++i)
        out += std::to_string(i) + "  drwxr-xr-x  sitzung-" + std::to_string(i) + ".jsonl  " +
               std::to_string(i * 977 % 100000) + " Bytes  gesichert\n";
    return out;
}

// An answer of the text, or of a tool call with 2,000 lines of output.
std::shared_ptr<const Conversation> conversationOf(std::optional<std::string> answer) {
    auto c = std::make_shared<Conversation>();
    c->id = "code:bench";
    ChatMessage m;
    m.id = "a";
    m.role = ChatRole::assistant;
    if (answer) {
        m.blocks.push_back(MessageBlock::makeText(*answer));
    } else {
        m.blocks.push_back(MessageBlock::makeText("Die Liste:"));
        ToolCall call;
        call.id = "t";
        call.name = "Bash";
        call.summary = "ls -l ~/.archiv";
        call.output = outputLines(2000);
        m.blocks.push_back(MessageBlock::makeTool(std::move(call)));
    }
    c->messages = {m};
    return c;
}

struct Scene {
    WindowProgram program{false};
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;

    Scene() {
        QQmlComponent component(&program.engine());
        component.setData(kScene, QUrl(QStringLiteral("qrc:/bench/RowLayout.qml")));
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!root) {
            qWarning("%s", qPrintable(component.errorString()));
            std::abort();
        }
        root->setParentItem(window.contentItem());
        window.resize(780, 900);
        window.show();
    }
    // Whether the output area is there (when the activity row is) and holds all of its text.
    bool outputsComplete() const {
        // Through the item tree: a repeater's items are not the QObject children of the view.
        QList<QQuickItem*> areas;
        std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
            if (item->objectName() == QLatin1String("toolOutput")) areas << item;
            for (QQuickItem* child : item->childItems()) collect(child);
        };
        collect(root.get());
        if (areas.isEmpty()) return !withOutput;
        for (auto* area : areas)
            if (area->property("shown").toInt() < area->property("text").toString().size()) return false;
        return true;
    }
    // Shows the conversation until its first screen is laid out and drawn, and returns the
    // longest stall.
    double build(std::shared_ptr<const Conversation> conversation, bool output) {
        withOutput = output;
        Heartbeat beat;
        beat.start();
        auto transcript = std::make_unique<TranscriptModel>();
        transcript->setConversation(std::move(conversation));
        root->setProperty("transcript", QVariant::fromValue(static_cast<QObject*>(transcript.get())));
        runUntil([&] { return root->property("ready").toBool() && outputsComplete(); });
        QCoreApplication::processEvents();
        window.grabWindow();
        const double stall = beat.stop();
        root->setProperty("transcript", QVariant::fromValue(static_cast<QObject*>(nullptr)));
        QCoreApplication::processEvents();
        return stall;
    }
    bool withOutput = false;
};

Scene& scene() { return bench::sharedWindow<Scene>(); }

double& baselineStall() {
    static double ms = 0;
    return ms;
}

void report(benchmark::State& state, double stall) {
    state.counters["stall_ms"] = stall;
    if (baselineStall() > 0) state.counters["stall_x_small"] = stall / baselineStall();
}

double answerStall(benchmark::State& state, std::size_t bytes) {
    Scene& s = scene();
    const auto conversation = conversationOf(answerText(bytes));
    double stall = 0;
    for (auto _ : state) stall = std::max(stall, s.build(conversation, false));
    return stall;
}

}  // namespace

static void BM_SmallAnswer(benchmark::State& state) {
    baselineStall() = answerStall(state, 2 * 1024);
    report(state, baselineStall());
}

static void BM_LargeAnswer(benchmark::State& state) { report(state, answerStall(state, 300 * 1024)); }

static void BM_LongToolOutput(benchmark::State& state) {
    Scene& s = scene();
    double stall = 0;
    for (auto _ : state) stall = std::max(stall, s.build(conversationOf(std::nullopt), true));
    report(state, stall);
}

BENCHMARK(BM_SmallAnswer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LargeAnswer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LongToolOutput)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    const fs::path base = fs::temp_directory_path() / "brinquell-bench-rows";
    fs::create_directories(base / "home");
    return bench::runWindowBenchmarks<Scene>(base, argc, argv);
}
