/*
 * Runs jobs on a dedicated thread by posting them as queued calls to an object that lives there,
 * so the thread's event loop takes them one after another.
 */
#include "stores/SerialWorker.h"

#include <QMetaObject>
#include <QThread>

namespace brinquell {

SerialWorker::SerialWorker(const QString& name) : thread_(new QThread), context_(new QObject) {
    thread_->setObjectName(name);
    context_->moveToThread(thread_);
    // Deleted on its own thread when the thread's loop ends, together with its timers.
    QObject::connect(thread_, &QThread::finished, context_, &QObject::deleteLater);
    thread_->start();
}

SerialWorker::~SerialWorker() {
    if (!thread_) return;
    thread_->quit();
    thread_->wait();
    delete thread_;
}

void SerialWorker::post(std::function<void()> job) {
    QMetaObject::invokeMethod(context_, std::move(job), Qt::QueuedConnection);
}

void SerialWorker::retire(std::unique_ptr<SerialWorker> worker) {
    if (!worker || !worker->thread_) return;
    QThread* thread = worker->thread_;
    // With the member null, the destructor that runs when `worker` goes out of scope returns early
    // instead of waiting for the thread.
    worker->thread_ = nullptr;
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->quit();
}

}  // namespace brinquell
