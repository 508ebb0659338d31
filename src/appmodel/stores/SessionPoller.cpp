#include "stores/SessionPoller.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include "model/SessionPoll.h"

namespace brinquell {

SessionPoller::SessionPoller(std::filesystem::path root, std::chrono::milliseconds interval, OnChange onChange,
                             QObject* parent)
    : QObject(parent), root_(std::move(root)), onChange_(std::move(onChange)),
      worker_(std::make_unique<SerialWorker>(QStringLiteral("brinquell.poller"))) {
    QPointer<SessionPoller> self(this);
    QObject* context = worker_->context();
    auto listRoot = root_;
    worker_->post([self, context, listRoot, interval] {
        // Lives on the worker thread, owned by the timer's lambda; the timer dies with the context.
        auto poll = std::make_shared<SessionPoll>(listRoot);
        auto* timer = new QTimer(context);
        timer->setTimerType(Qt::CoarseTimer);
        timer->setInterval(interval);
        QObject::connect(timer, &QTimer::timeout, context, [self, poll] {
            auto report = poll->check();
            if (report.empty()) return;
            // Delivered on the main thread, and only while the poller exists there.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, report = std::move(report)]() mutable {
                    if (self && self->onChange_) self->onChange_(std::move(report));
                },
                Qt::QueuedConnection);
        });
        timer->start();
    });
}

SessionPoller::~SessionPoller() {
    // A listing in progress may finish on its own; nothing it reports arrives any more.
    SerialWorker::retire(std::move(worker_));
}

}  // namespace brinquell
