#include "base/ReleaseLater.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>

#include <atomic>

#include "foundation/FreedMemory.h"

namespace brinquell::ReleaseLater {

namespace {

// A hand-back is asked for and not yet started.
std::atomic<bool> asked{false};

void giveBackSoon() {
    if (asked.exchange(true)) return;
    auto* app = QCoreApplication::instance();
    if (!app) {
        asked = false;
        FreedMemory::giveBack();
        return;
    }
    // Queued to the main thread, which owns the timer; the hand-back itself runs on a worker.
    QMetaObject::invokeMethod(
        app,
        [app] {
            QTimer::singleShot(kGiveBackIntervalMs, app, [] {
                asked = false;
                QThreadPool::globalInstance()->start([] { FreedMemory::giveBack(); });
            });
        },
        Qt::QueuedConnection);
}

}  // namespace

void run(std::function<void()> drop) {
    QThreadPool::globalInstance()->start([drop = std::move(drop)]() mutable {
        drop();
        drop = nullptr;
        giveBackSoon();
    });
}

}  // namespace brinquell::ReleaseLater
