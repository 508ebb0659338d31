#pragma once

// What the window benchmarks share: the heartbeat that finds the main thread's longest stall,
// the one window of a benchmark program and its main() (header only: the support library has
// no Qt).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "Heartbeat.h"
#include "theme/BrandFonts.h"

namespace brinquell::bench {

// The one window (or scene) of a benchmark program, made at the first benchmark that needs it;
// main() resets the slot before the application object goes.
template <typename T>
std::unique_ptr<T>& windowSlot() {
    static std::unique_ptr<T> slot;
    return slot;
}

template <typename T>
T& sharedWindow() {
    auto& slot = windowSlot<T>();
    if (!slot) slot = std::make_unique<T>();
    return *slot;
}

// The main() of a window benchmark: a home, settings and data folder under `base`, offscreen
// with the software renderer unless the caller chose otherwise, the brand fonts; the window of
// type T goes before the application object.
template <typename T>
int runWindowBenchmarks(const std::filesystem::path& base, int argc, char** argv) {
    setenv("HOME", (base / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (base / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (base / "xdg-data").c_str(), 1);
    setenv("BRINQUELL_DATA_DIR", (base / "data").c_str(), 1);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("QT_QUICK_BACKEND")) setenv("QT_QUICK_BACKEND", "software", 1);
    QGuiApplication app(argc, argv);
    BrandFonts::registerFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    windowSlot<T>().reset();
    return 0;
}

template <typename Done>
void runUntil(Done done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

inline void runFor(int ms) {
    QElapsedTimer t;
    t.start();
    runUntil([&] { return t.elapsed() >= ms; });
}

}  // namespace brinquell::bench
