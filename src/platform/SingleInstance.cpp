#include "platform/SingleInstance.h"

#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QTimer>
#include <QtEndian>

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace tivora {

namespace {

constexpr int kConnectTimeoutMs = 1000;
constexpr int kWriteTimeoutMs = 2000;
constexpr int kLockTimeoutMs = 5000;
constexpr qsizetype kHeaderSize = 4;

// Whether the process at the other end of `socket` runs as this user. Where the system cannot say, the
// socket's user-only permissions are the guard.
bool peerIsThisUser(const QLocalSocket& socket) {
#ifdef Q_OS_LINUX
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials,
                   &length) != 0) {
        return false;
    }
    return credentials.uid == getuid();
#else
    Q_UNUSED(socket);
    return true;
#endif
}

} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent)
    , m_socketPath(socketPath.isEmpty() ? standardSocketPath() : std::move(socketPath)) {}

SingleInstance::~SingleInstance() {
    if (m_server != nullptr) {
        m_server->close(); // removes the socket file
    }
}

QString SingleInstance::standardSocketPath() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QFileInfo(runtime).isDir()) {
        return {};
    }
    return QDir(runtime).filePath(QStringLiteral("com.kelmo.Tivora.socket"));
}

SingleInstance::Role SingleInstance::acquire(const QByteArray& message) {
    if (m_socketPath.isEmpty()) {
        m_error = QStringLiteral("XDG_RUNTIME_DIR is not set or not a folder");
        return Role::failed;
    }
    if (message.size() > maxMessageSize) {
        m_error = QStringLiteral("message too long");
        return Role::failed;
    }
    // Two processes started together must not both find no socket and both listen.
    QLockFile lock(m_socketPath + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockTimeoutMs)) {
        m_error = QStringLiteral("could not lock %1").arg(lock.error());
        return Role::failed;
    }
    if (sendTo(message)) {
        return Role::secondary;
    }
    return listen() ? Role::primary : Role::failed;
}

bool SingleInstance::sendTo(const QByteArray& message) {
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        return false;
    }
    QByteArray frame(kHeaderSize, '\0');
    qToBigEndian(static_cast<quint32>(message.size()), frame.data());
    frame += message;
    socket.write(frame);
    if (!socket.waitForBytesWritten(kWriteTimeoutMs) && socket.bytesToWrite() > 0) {
        // The instance answered the connection but takes nothing: treat it as running anyway, or a
        // second instance would start beside it.
        Log::line(QStringLiteral("[SingleInstance] The running instance did not take the message"));
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(kWriteTimeoutMs);
    }
    return true;
}

bool SingleInstance::listen() {
    // Connecting failed, so what is left at the path is the socket of an instance that is gone.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        m_error = m_server->errorString();
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        if (!peerIsThisUser(*socket)) {
            Log::line(QStringLiteral("[SingleInstance] Refused a connection from another user"));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* timeout = new QTimer(socket);
        timeout->setSingleShot(true);
        connect(timeout, &QTimer::timeout, socket, [socket] {
            Log::line(QStringLiteral("[SingleInstance] Dropped a connection that sent no whole message"));
            socket->abort();
            socket->deleteLater();
        });
        timeout->start(readTimeout);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket* socket) {
    if (socket->property("tivoraDone").toBool() || socket->bytesAvailable() < kHeaderSize) {
        return;
    }
    QByteArray header = socket->peek(kHeaderSize);
    const quint32 length = qFromBigEndian<quint32>(header.constData());
    if (length > static_cast<quint32>(maxMessageSize)) {
        Log::line(QStringLiteral("[SingleInstance] Dropped an oversized message"));
        socket->setProperty("tivoraDone", true);
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (socket->bytesAvailable() < kHeaderSize + static_cast<qint64>(length)) {
        return;
    }
    socket->skip(kHeaderSize);
    const QByteArray message = socket->read(length);
    socket->setProperty("tivoraDone", true);
    socket->disconnectFromServer();
    Q_EMIT messageReceived(message);
}

} // namespace tivora
