/*
 * Starts a detached copy of this program with the same arguments and then ends this one. Both
 * steps are held as replaceable functions, so relaunch() itself keeps only their order and the way
 * back when the start fails.
 */
#include "app/Relauncher.h"

#include <QCoreApplication>
#include <QProcess>

#include "app/SingleInstance.h"
#include "stores/ErrorQueue.h"

namespace brinquell {

Relauncher::Relauncher(ErrorQueue& errors, SingleInstance* guard, QObject* parent)
    : QObject(parent), errors_(errors), guard_(guard) {
    start_ = [](const QString& program, const QStringList& arguments, QString* error) {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        if (process.startDetached()) return true;
        *error = process.errorString();
        return false;
    };
    quit_ = [] { QCoreApplication::quit(); };
}

bool Relauncher::relaunch() {
    if (guard_) guard_->release();
    QString error;
    // The first argument is the program's own name, which the start takes separately: of "app --x"
    // only "--x" is passed on.
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (start_(QCoreApplication::applicationFilePath(), arguments, &error)) {
        // Quitting runs the usual shutdown: every setting change reaches its file first.
        QMetaObject::invokeMethod(this, [this] { quit_(); }, Qt::QueuedConnection);
        // The quit is only queued at this point, so the caller has its answer before the shutdown
        // begins.
        return true;
    }
    if (guard_) guard_->start();
    errors_.report(tr("Brinquell konnte nicht neu gestartet werden (%1). Die Sprache wechselt beim nächsten Start.")
                       .arg(error.isEmpty() ? tr("unbekannter Fehler") : error));
    return false;
}

}  // namespace brinquell
