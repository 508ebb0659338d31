#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace brinquell::bench {

// Ticks every millisecond on the main thread and keeps the longest gap between two ticks: the
// longest time a window could not have answered. For benchmarks that link Qt.
class Heartbeat {
public:
    Heartbeat() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 t = clock_.nsecsElapsed();
            maxGap_ = std::max(maxGap_, t - last_);
            last_ = t;
        });
    }
    void start() {
        maxGap_ = 0;
        clock_.start();
        last_ = 0;
        timer_.start();
    }
    // The longest gap in milliseconds, the one still open included.
    double stop() {
        timer_.stop();
        maxGap_ = std::max(maxGap_, clock_.nsecsElapsed() - last_);
        return double(maxGap_) / 1e6;
    }

    // Runs `probe`, the benchmark's own look into the window (a walk over its items, say), and
    // leaves its time out: the window itself does not do that work.
    template <typename Probe>
    auto unmeasured(Probe probe) {
        QElapsedTimer spent;
        spent.start();
        auto result = probe();
        last_ += spent.nsecsElapsed();
        return result;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 maxGap_ = 0;
};

}  // namespace brinquell::bench
