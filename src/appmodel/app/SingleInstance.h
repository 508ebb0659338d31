#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <filesystem>

namespace brinquell {

// One window program per data folder: two windows on one folder would overwrite each other's
// files, while a start on another folder (a trial on a throw-away one) gets a window of its own.
// The first start holds an flock on a file in XDG_RUNTIME_DIR and listens on a local socket
// beside it; a later start finds the lock taken, asks the running one over the socket to come
// forward, and ends.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // primary: this program runs the window; handedOver: the running one was asked to come
    // forward and this start should end; unreachable: another program holds the lock but did not
    // answer; unguarded: no lock could be made at all (the window runs without the guard).
    enum class Role { primary, handedOver, unreachable, unguarded };

    // `folder` is where the lock and the socket live (XDG_RUNTIME_DIR by default, else the
    // temporary folder); `name` tells them apart, by default nameFor(AppPaths::support()).
    explicit SingleInstance(QString folder = {}, QString name = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock (primary: starts listening) or hands over to the running program. Needs
    // a QCoreApplication.
    Role start();
    // Lets go of the lock and the socket, so that a new start becomes the window program.
    void release();

    QString lockPath() const;
    QString socketPath() const;

    // The lock's name for a data folder: the same however the folder is written (links, "..",
    // a trailing slash), and short enough for a socket's path.
    static QString nameFor(const std::filesystem::path& dataFolder);

signals:
    // Another start asked this program to bring its window forward.
    void activationRequested();

private:
    QString folder_;
    QString name_;
    int lockFd_ = -1;
    QLocalServer server_;
};

}  // namespace brinquell
