// The conversation view in the real window (offscreen) over one generated session of about
// 200 MB (some 85,000 lines, 10,000 messages, 33,000 transcript rows). A heartbeat timer on the
// main thread (every millisecond) records the longest gap between two ticks: the longest time
// the window could not answer. Prints one JSON line:
//   - open_ms: from selecting the session until its first rows are drawn;
//   - open_stall_ms: the longest stall from the selection until the view has opened;
//   - jump_ms: a jump to a row 30,000 rows away until it is drawn centred;
//   - scroll_stall_ms: the longest stall while the whole session is scrolled one screen a frame;
//   - live_append_stall_ms: the longest stall while one line is appended to the session and the
//     grown session is shown (the view at the bottom follows it);
//   - rss_added_mb: the memory the opening added; file_mb: the session file's size;
//   - idle_stall_ms: the same window doing nothing, the baseline of this run, and each stall's
//     ratio to it (*_x_idle);
//   - hostile_open_stall_ms: the longest stall while a hostile chat is opened and each of its rows
//     shown (a prompt and an answer each holding a megabyte line without a space, a table of
//     5,000 rows and one of 300 columns by 20 rows); hostile_rss_added_mb: what showing it added.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchSupport.h"
#include "CorpusGenerator.h"
#include "MainThreadStall.h"
#include "WindowProgram.h"
#include "models/ConversationScreen.h"
#include "stores/AppState.h"
#include "stores/LibraryStore.h"
#include "theme/BrandFonts.h"

Q_IMPORT_QML_PLUGIN(BrinquellPlugin)

namespace fs = std::filesystem;
using namespace brinquell;

namespace {

using bench::Heartbeat;
using bench::runFor;
using bench::runUntil;

QQuickItem* findItem(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findItem(child, name)) return found;
    return nullptr;
}

struct Window {
    WindowProgram& program;
    QQuickItem* view = nullptr;
    QQuickItem* list = nullptr;

    void frame() {
        QCoreApplication::processEvents();
        // The bench runs outside an event loop, where objects handed to deleteLater while the
        // bench itself moves the list would never go; the program's loop deletes them at once.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        program.window()->grabWindow();
    }
    ConversationScreen* screen() const {
        return view ? qobject_cast<ConversationScreen*>(view->property("screen").value<QObject*>()) : nullptr;
    }
    QQuickItem* rowItem(int row) const {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, row));
        return item;
    }
    bool centred(int row) const {
        QQuickItem* item = rowItem(row);
        if (!item || !item->isVisible()) return false;
        const qreal top = item->mapToItem(list, QPointF(0, 0)).y();
        return std::abs(top + item->property("rowHeight").toReal() / 2 - list->height() / 2) <= 1.0;
    }
};

// A chat that used to freeze the window, as Claude Code writes it.
void writeHostileSession(const fs::path& file, const std::string& stem) {
    auto line = [&](const char* type, int n, const std::string& content) {
        const std::string role = std::string(type) == "user" ? "user" : "assistant";
        return R"({"parentUuid":null,"uuid":"hostile-)" + std::to_string(n) + R"(","type":")" + type +
               R"(","sessionId":")" + stem + R"(","timestamp":"2026-11-30T10:00:0)" + std::to_string(n) +
               R"(.000Z","cwd":"/hostile","message":{"role":")" + role + R"(","content":[{"type":"text","text":")" +
               content + R"("}]}})" + "\n";
    };
    std::string spaceless;
    spaceless.reserve(1 << 20);
    for (std::size_t i = 0; spaceless.size() < (1u << 20); ++i) spaceless += "QmFzZTY0IGRhdGEgd2l0aG91dCBzcGFjZXM" + std::to_string(i % 10);
    std::string tall = "| Nr | Datei | Stand |\\n|---|---|---|\\n";
    for (int r = 1; r <= 5000; ++r) tall += "| " + std::to_string(r) + " | sitzung-" + std::to_string(r) + ".jsonl | gesichert |\\n";
    std::string wide, rule;
    for (int c = 1; c <= 300; ++c) {
        wide += "| Spalte " + std::to_string(c) + " ";
        rule += "|---";
    }
    wide += "|\\n" + rule + "|\\n";
    for (int r = 1; r <= 19; ++r) {
        for (int c = 1; c <= 300; ++c) wide += "| " + std::to_string(r * c) + " ";
        wide += "|\\n";
    }
    std::ofstream out(file, std::ios::binary);
    out << line("user", 1, "Hier der Anhang: " + spaceless) << line("assistant", 2, "Das ist die Zeile: " + spaceless)
        << line("user", 3, "Und die Tabellen?") << line("assistant", 4, tall) << line("assistant", 5, wide);
}

// Every item under `item` named `name`.
void findItems(QQuickItem* item, const QString& name, std::vector<QQuickItem*>& out) {
    if (item->objectName() == name) out.push_back(item);
    for (QQuickItem* child : item->childItems()) findItems(child, name, out);
}

}  // namespace

int main(int argc, char** argv) {
    bench::ScratchDir base;
    setenv("HOME", (base.path() / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (base.path() / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (base.path() / "xdg-data").c_str(), 1);
    setenv("BRINQUELL_DATA_DIR", (base.path() / "data").c_str(), 1);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("QT_QUICK_BACKEND")) setenv("QT_QUICK_BACKEND", "software", 1);

    const std::string stem = "5e4d3c2b-1a09-4f8e-8d7c-6b5a4f3e2d1c";
    const fs::path file = base.path() / "home" / ".claude" / "projects" / "-bench" / (stem + ".jsonl");
    // The size in MB may be given as the first argument (a quicker look while working on it).
    const std::uint64_t mb = argc > 1 && std::atoi(argv[1]) > 0 ? std::uint64_t(std::atoi(argv[1])) : 200;
    const auto generated = bench::writeSession(file, mb << 20, 11, bench::SessionShape::realistic);
    const std::string hostileStem = "0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0";
    fs::create_directories(base.path() / "home" / ".claude" / "projects" / "-hostile");
    writeHostileSession(base.path() / "home" / ".claude" / "projects" / "-hostile" / (hostileStem + ".jsonl"), hostileStem);
    const std::string hostileId = "code:" + hostileStem;
    QElapsedTimer phase;
    phase.start();
    auto note = [&](const char* what) {
        std::fprintf(stderr, "%s after %.1f s\n", what, double(phase.elapsed()) / 1000.0);
    };
    note("generated");
    const std::string id = "code:" + stem;

    QGuiApplication app(argc, argv);
    BrandFonts::registerFonts();
    WindowProgram program(false);
    if (!program.load()) return 1;
    auto& library = program.library();
    runUntil([&] {
        return !library.isLoading() && library.conversations().count(id) == 1 &&
               library.conversations().count(hostileId) == 1 && library.isLive();
    });
    Window w{program};
    w.frame();
    note("loaded");

    Heartbeat beat;
    beat.start();
    runFor(1000);
    const double idleStall = beat.stop();

    // Opening: from the selection until the first rows are drawn, and on until the view has
    // done its opening wait.
    const double rssBefore = bench::residentMb();
    QElapsedTimer clock;
    beat.start();
    clock.start();
    program.appState().setSelectedConversationId(QString::fromStdString(id));
    runUntil([&] {
        w.view = findItem(program.window()->contentItem(), QStringLiteral("conversationView"));
        w.list = w.view ? findItem(w.view, QStringLiteral("transcriptList")) : nullptr;
        return w.list && w.list->property("count").toInt() > 0 && w.rowItem(0);
    });
    w.frame();
    const double openMs = double(clock.nsecsElapsed()) / 1e6;
    runUntil([&] { return w.view->property("opened").toBool(); });
    w.frame();
    const double openStall = beat.stop();
    const double rssAdded = bench::residentMb() - rssBefore;
    ConversationScreen* screen = w.screen();
    const int rows = screen->transcript()->rowCount();

    // A jump far away: a scroll target 30,000 rows down, until it is drawn centred.
    const int target = std::min(rows - 1, 30000);
    beat.start();
    clock.restart();
    program.appState().setScrollTarget(screen->rowIdAt(target));
    runUntil([&] {
        w.frame();
        return w.centred(target);
    });
    const double jumpMs = double(clock.nsecsElapsed()) / 1e6;
    beat.stop();
    runUntil([&] { return w.view->property("heldRow").toInt() == -1; });

    // Scrolling the whole session, one screen a frame.
    w.list->forceActiveFocus();
    w.list->setProperty("contentY", w.list->property("originY"));
    w.frame();
    qint64 slowestFrame = 0;
    std::string slowestRows;
    beat.start();
    for (;;) {
        const qreal y = w.list->property("contentY").toReal();
        const qreal end = w.list->property("originY").toReal() + w.list->property("contentHeight").toReal() -
                          w.list->height();
        if (y >= end - 0.5) break;
        // Rows are made when the position changes and drawn with the frame: both count.
        QElapsedTimer frameClock;
        frameClock.start();
        w.list->setProperty("contentY", std::min(end, y + w.list->height()));
        w.frame();
        // The rows of the slowest frame, to find what made it slow.
        if (frameClock.elapsed() > slowestFrame) {
            slowestFrame = frameClock.elapsed();
            slowestRows = "at " + std::to_string(long(y)) + ":";
            auto* content = w.list->property("contentItem").value<QQuickItem*>();
            for (QQuickItem* row : content->childItems()) {
                const QVariant index = row->property("index");
                if (!index.isValid() || !row->isVisible()) continue;
                slowestRows += " " + std::to_string(index.toInt()) + "(" +
                               screen->transcript()->index(index.toInt()).data(TranscriptModel::KindRole).toString().toStdString() +
                               "," + std::to_string(int(row->height())) + ")";
            }
        }
    }
    const double scrollStall = beat.stop();
    note("scrolled");
    std::fprintf(stderr, "slowest frame: %lld ms %s\n", slowestFrame, slowestRows.c_str());

    // One line appended while the view is at the bottom.
    runUntil([&] {
        w.frame();
        return w.view->property("atBottom").toBool();
    });
    const int before = screen->transcript()->rowCount();
    beat.start();
    {
        std::ofstream out(file, std::ios::binary | std::ios::app);
        out << R"({"parentUuid":null,"uuid":"bench-append-1","type":"user","sessionId":")" << stem
            << R"(","timestamp":"2026-12-01T12:00:00.000Z","cwd":"/bench","message":{"role":"user","content":"Noch eine Frage am Ende?"}})"
            << "\n";
    }
    runUntil([&] { return screen->transcript()->rowCount() > before; });
    runUntil([&] {
        w.frame();
        return w.view->property("heldRow").toInt() == -1 && w.view->property("atBottom").toBool();
    });
    const double appendStall = beat.stop();

    // The hostile chat: opened, then each of its rows brought into view as another screen asks
    // for it, until its Markdown is all there. (A row builds all its blocks when it is made.)
    const double hostileRssBefore = bench::residentMb();
    beat.start();
    program.appState().setSelectedConversationId(QString::fromStdString(hostileId));
    runUntil([&] {
        w.view = findItem(program.window()->contentItem(), QStringLiteral("conversationView"));
        w.list = w.view ? findItem(w.view, QStringLiteral("transcriptList")) : nullptr;
        return w.list && w.screen() && w.screen()->conversationId() == QString::fromStdString(hostileId) &&
               w.view->property("opened").toBool();
    });
    auto allReady = [&] {
        std::vector<QQuickItem*> answers;
        findItems(w.list, QStringLiteral("answerMarkdown"), answers);
        return std::all_of(answers.begin(), answers.end(),
                           [](QQuickItem* a) { return !a->isVisible() || a->property("ready").toBool(); });
    };
    for (int row = 0; row < w.screen()->transcript()->rowCount(); ++row) {
        program.appState().setScrollTarget(w.screen()->rowIdAt(row));
        runUntil([&] {
            w.frame();
            return !program.appState().scrollTarget() && w.view->property("heldRow").toInt() == -1 && allReady();
        });
    }
    const double hostileStall = beat.stop();
    const double hostileRssAdded = bench::residentMb() - hostileRssBefore;
    note("hostile chat shown");

    const double fileMb = double(generated.bytes) / 1048576.0;
    auto ratio = [&](double v) { return idleStall > 0 ? v / idleStall : 0.0; };
    std::printf(
        "{\"open_ms\":%.1f,\"open_stall_ms\":%.1f,\"jump_ms\":%.1f,\"scroll_stall_ms\":%.1f,"
        "\"live_append_stall_ms\":%.1f,\"rss_added_mb\":%.1f,\"file_mb\":%.1f,\"rows\":%d,\"idle_stall_ms\":%.1f,"
        "\"open_stall_x_idle\":%.1f,\"scroll_stall_x_idle\":%.1f,\"live_append_stall_x_idle\":%.1f,"
        "\"hostile_open_stall_ms\":%.1f,\"hostile_rss_added_mb\":%.1f}\n",
        openMs, openStall, jumpMs, scrollStall, appendStall, rssAdded, fileMb, rows, idleStall, ratio(openStall),
        ratio(scrollStall), ratio(appendStall), hostileStall, hostileRssAdded);
    return 0;
}
