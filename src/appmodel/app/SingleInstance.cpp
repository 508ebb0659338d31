#include "app/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalSocket>

#include <system_error>

#include "platform/AppPaths.h"

namespace brinquell {

namespace {

constexpr int kHandOverTimeoutMs = 3000;
// The running program listens as soon as it holds the lock, but answers only once its window is
// up and its event loop runs: a start while the first one is still loading (seconds on a busy
// machine) waits for that instead of calling a program that is merely starting unresponsive.
constexpr int kAnswerTimeoutMs = 30000;
const QByteArray kActivate = "activate\n";

QString defaultFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(QString::fromLocal8Bit(runtime)).exists()) return QString::fromLocal8Bit(runtime);
    return QDir::tempPath();
}

}  // namespace

QString SingleInstance::nameFor(const std::filesystem::path& dataFolder) {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::weakly_canonical(dataFolder, ec);
    if (ec) folder = dataFolder.lexically_normal();
    const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(folder.string()), QCryptographicHash::Sha256);
    return QStringLiteral("org.brinquell.Brinquell-") + QString::fromLatin1(hash.toHex().left(16));
}

SingleInstance::SingleInstance(QString folder, QString name, QObject* parent)
    : QObject(parent),
      folder_(folder.isEmpty() ? defaultFolder() : std::move(folder)),
      name_(name.isEmpty() ? nameFor(AppPaths::support()) : std::move(name)) {
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine()) return;
                if (socket->readLine() == kActivate) emit activationRequested();
                socket->write("ok\n");
                socket->flush();
                socket->disconnectFromServer();
            });
        }
    });
}

SingleInstance::~SingleInstance() {
    server_.close();
    if (lockFd_ >= 0) ::close(lockFd_);  // the lock goes with the descriptor
}

void SingleInstance::release() {
    server_.close();
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
}

QString SingleInstance::lockPath() const { return QDir(folder_).filePath(name_ + QStringLiteral(".lock")); }

QString SingleInstance::socketPath() const { return QDir(folder_).filePath(name_ + QStringLiteral(".socket")); }

SingleInstance::Role SingleInstance::start() {
    const QByteArray lock = QFile::encodeName(lockPath());
    lockFd_ = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) return Role::unguarded;
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
        // The lock proves no other program listens: a socket left by a crash is stale.
        QLocalServer::removeServer(socketPath());
        server_.setSocketOptions(QLocalServer::UserAccessOption);
        // Without a socket a later start cannot reach us, but the lock still keeps it out.
        server_.listen(socketPath());
        return Role::primary;
    }
    ::close(lockFd_);
    lockFd_ = -1;

    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(kHandOverTimeoutMs)) return Role::unreachable;
    socket.write(kActivate);
    if (!socket.waitForBytesWritten(kHandOverTimeoutMs)) return Role::unreachable;
    // Wait for the answer, so the running program has heard us before we end.
    if (!socket.waitForReadyRead(kAnswerTimeoutMs)) return Role::unreachable;
    return Role::handedOver;
}

}  // namespace brinquell
