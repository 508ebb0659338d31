#include "stores/HandoverGenerator.h"

#include <QMetaObject>
#include <QRunnable>

#include <mutex>

namespace brinquell {

// What a run shares between its worker thread and the main thread.
struct HandoverGenerator::Run {
    CancelToken cancel;
    std::mutex mutex;
    std::string latest;          // the newest streamed text not yet shown
    bool updatePending = false;  // a main-thread step that shows `latest` is queued
    bool finalSet = false;       // main thread only: the final text or failure has landed
};

HandoverGenerator::HandoverGenerator(QObject* parent)
    : QObject(parent), settingsProvider_([] { return ClaudeSettings::current(); }) {
    // Superseded runs may still be stopping their program when a new one starts.
    pool_.setMaxThreadCount(8);
}

HandoverGenerator::~HandoverGenerator() {
    if (current_) current_->cancel.cancel();
    current_.reset();
    // Cancelled runs end quickly; none may outlive the object it reports to.
    pool_.waitForDone();
}

HandoverGenerator::Phase HandoverGenerator::phase() const {
    switch (phase_.kind) {
        case HandoverPhase::Kind::idle: return Phase::Idle;
        case HandoverPhase::Kind::condensing: return Phase::Condensing;
        case HandoverPhase::Kind::writing: return Phase::Writing;
        case HandoverPhase::Kind::finished: return Phase::Finished;
        case HandoverPhase::Kind::failed: return Phase::Failed;
    }
    return Phase::Idle;
}

void HandoverGenerator::setPhase(const HandoverPhase& phase) {
    if (phase_ == phase) return;
    phase_ = phase;
    emit phaseChanged();
}

void HandoverGenerator::setOutput(const QString& output) {
    if (output_ == output) return;
    output_ = output;
    emit outputChanged();
}

void HandoverGenerator::post(std::shared_ptr<Run> run, std::function<void()> step) {
    // Runs `step` on the main thread, unless the run has been cancelled or superseded by then.
    QMetaObject::invokeMethod(
        this,
        [this, run = std::move(run), step = std::move(step)] {
            if (current_ == run && !run->cancel.isCancelled()) step();
        },
        Qt::QueuedConnection);
}

void HandoverGenerator::start(HandoverKind kind, const QString& goal,
                              std::vector<std::string> material, OnFinish onFinish) {
    cancel();
    setOutput(QString());
    setPhase(HandoverPhase::writing());

    auto run = std::make_shared<Run>();
    current_ = run;
    auto settings = settingsProvider_;

    pool_.start([this, run, kind, goal = goal.toStdString(), material = std::move(material),
                 settings = std::move(settings), onFinish = std::move(onFinish)]() mutable {
        // The snapshot is taken here: reading the secret store may wait on the session bus.
        const ClaudeSettings snapshot = settings();

        HandoverWriter::Callbacks callbacks;
        callbacks.onPhase = [this, run](const HandoverPhase& phase) {
            // The end of the run is set below, together with its text.
            if (phase.kind == HandoverPhase::Kind::finished || phase.kind == HandoverPhase::Kind::failed)
                return;
            post(run, [this, phase] { setPhase(phase); });
        };
        callbacks.onText = [this, run](const std::string& text) {
            {
                std::lock_guard lock(run->mutex);
                run->latest = text;
                if (run->updatePending) return;   // the queued step will show the newest text
                run->updatePending = true;
            }
            post(run, [this, run] {
                std::string latest;
                {
                    std::lock_guard lock(run->mutex);
                    latest.swap(run->latest);
                    run->updatePending = false;
                }
                if (!run->finalSet) setOutput(QString::fromStdString(latest));
            });
        };

        auto outcome = HandoverWriter::write(kind, goal, material, snapshot, callbacks, run->cancel);
        material.clear();

        post(run, [this, run, outcome = std::move(outcome), onFinish = std::move(onFinish)] {
            run->finalSet = true;
            if (!outcome.finished) {
                setPhase(HandoverPhase::failed(outcome.cancelled ? tr("Abgebrochen.").toStdString()
                                                                 : outcome.text));
                return;
            }
            const QString text = QString::fromStdString(outcome.text);
            setOutput(text);
            setPhase(HandoverPhase::finished());
            if (onFinish) onFinish(text, QString::fromStdString(outcome.model));
        });
    });
}

void HandoverGenerator::cancel() {
    if (current_) {
        current_->cancel.cancel();
        current_.reset();
    }
    if (phase_.isRunning()) setPhase(HandoverPhase::failed(tr("Abgebrochen.").toStdString()));
}

}  // namespace brinquell
