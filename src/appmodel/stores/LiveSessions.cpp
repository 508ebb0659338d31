/*
 * Hands lists of session paths to one worker and brings the readings back to the main thread
 * through a queued call. Each job holds its own share of the readers, so they outlive this object
 * while a job still runs.
 */
#include "stores/LiveSessions.h"

#include <QCoreApplication>
#include <QPointer>

namespace brinquell {

LiveSessions::LiveSessions(std::filesystem::path imageDir, std::filesystem::path cacheDir)
    : readers_(std::make_shared<LiveSessionReaders>(std::move(imageDir), std::move(cacheDir))),
      worker_(std::make_unique<SerialWorker>(QStringLiteral("brinquell.live"))) {}

LiveSessions::~LiveSessions() { SerialWorker::retire(std::move(worker_)); }

void LiveSessions::update(std::vector<std::string> paths, QObject* receiver, Done done) {
    // Tested only inside the queued call on the main thread, so a receiver deleted while the
    // worker was reading is never called.
    QPointer<QObject> target(receiver);
    worker_->post([readers = readers_, paths = std::move(paths), target, done = std::move(done)]() mutable {
        std::vector<Update> updates;
        updates.reserve(paths.size());
        for (const auto& p : paths) updates.push_back(readers->update(p));
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [target, done = std::move(done), updates = std::move(updates)]() mutable {
                if (target) done(std::move(updates));
            },
            Qt::QueuedConnection);
    });
}

}  // namespace brinquell
