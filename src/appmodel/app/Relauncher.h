#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace brinquell {

class ErrorQueue;
class SingleInstance;

// Starts a new window program and ends this one, so that a changed interface language takes
// effect. The new start must find the one-window guard free, or it would only bring this
// window forward and end: the guard is let go first and taken back when the start fails. A
// start that fails keeps this program running and says so.
class Relauncher : public QObject {
    Q_OBJECT

public:
    // Starts `program` with `arguments` detached; false (with a reason) when it could not start.
    using Start = std::function<bool(const QString& program, const QStringList& arguments, QString* error)>;

    // `guard` may be null (the window runs without one).
    Relauncher(ErrorQueue& errors, SingleInstance* guard, QObject* parent = nullptr);

    // Tests: what starts the new program, and what ends this one (QCoreApplication::quit).
    void setStartForTesting(Start start) { start_ = std::move(start); }
    void setQuitForTesting(std::function<void()> quit) { quit_ = std::move(quit); }

    // True when the new program runs and this one is ending.
    Q_INVOKABLE bool relaunch();

private:
    ErrorQueue& errors_;
    SingleInstance* guard_;
    Start start_;
    std::function<void()> quit_;
};

}  // namespace brinquell
