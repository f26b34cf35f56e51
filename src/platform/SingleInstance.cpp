#include "platform/SingleInstance.h"

#include "platform/BurstLog.h"
#include "platform/Log.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QTimer>
#include <QtEndian>
#include <utility>

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace tivora {

namespace {

constexpr int connectTimeoutMs = 1000;
constexpr int writeTimeoutMs = 2000;
constexpr int lockTimeoutMs = 5000;
constexpr qsizetype headerSize = 4;

// Kinds of dropped connections, as the drop log counts them.
QString beyondTheWaitingLimit() {
    return QStringLiteral("beyond the %1 waiting").arg(SingleInstance::maxWaitingConnections);
}
const QString stalled = QStringLiteral("that sent no whole message");
const QString oversized = QStringLiteral("with an oversized message");
const QString otherUser = QStringLiteral("from another user");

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
    , m_socketPath(socketPath.isEmpty() ? standardSocketPath() : std::move(socketPath))
    , m_dropLog(new BurstLog(QStringLiteral("[SingleInstance] Dropped connections"), this)) {
    m_relistenTimer.setSingleShot(true);
    connect(&m_relistenTimer, &QTimer::timeout, this, &SingleInstance::listenAgain);
}

SingleInstance::~SingleInstance() {
    m_closing = true;
    m_relistenTimer.stop();
    if (m_server != nullptr) {
        m_server->removeEventFilter(this);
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
    if (!lock.tryLock(lockTimeoutMs)) {
        m_error = QStringLiteral("could not lock %1").arg(lock.error());
        return Role::failed;
    }
    switch (sendTo(&message)) {
    case Peer::listening:
        return Role::secondary;
    case Peer::absent:
        m_primary = listen();
        return m_primary ? Role::primary : Role::failed;
    case Peer::unknown:
        break;
    }
    return Role::failed;
}

SingleInstance::Peer SingleInstance::sendTo(const QByteArray* message) {
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(connectTimeoutMs)) {
        // Only a missing socket, or one that refuses, belongs to an instance that is gone. Anything else
        // (no descriptor left here, an instance too busy to answer) says nothing about the socket.
        const QLocalSocket::LocalSocketError error = socket.error();
        if (error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError) {
            return Peer::absent;
        }
        m_error = QStringLiteral("could not reach the socket: %1").arg(socket.errorString());
        return Peer::unknown;
    }
    if (message != nullptr) {
        QByteArray frame(headerSize, '\0');
        qToBigEndian(static_cast<quint32>(message->size()), frame.data());
        frame += *message;
        socket.write(frame);
        if (!socket.waitForBytesWritten(writeTimeoutMs) && socket.bytesToWrite() > 0) {
            // The instance answered the connection but takes nothing: treat it as running anyway, or a
            // second instance would start beside it.
            Log::line(QStringLiteral("[SingleInstance] The running instance did not take the message"));
        }
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(writeTimeoutMs);
    }
    return Peer::listening;
}

bool SingleInstance::listen() {
    // Connecting failed because nothing listens, so what is left at the path is the socket of an
    // instance that is gone.
    QLocalServer::removeServer(m_socketPath);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_socketPath)) {
        m_error = server->errorString();
        delete server;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    server->installEventFilter(this);
    m_server = server;
    return true;
}

bool SingleInstance::eventFilter(QObject* watched, QEvent* event) {
    // Workaround: QLocalServer closes itself and removes its socket when accepting a connection fails
    // (for instance with no descriptor left) and tells nobody. The one trace is that its socket
    // notifier, a child of the server, goes away; every child that leaves is a cue to look.
    if (watched == m_server && event->type() == QEvent::ChildRemoved && !m_closing &&
        !m_server->isListening() && !m_relistenTimer.isActive()) {
        m_error = m_server->errorString();
        // Not inside the server's own event: the server is replaced.
        m_relistenTimer.start(0);
    }
    return QObject::eventFilter(watched, event);
}

void SingleInstance::listenAgain() {
    if (m_closing || !m_primary || (m_server != nullptr && m_server->isListening())) {
        return;
    }
    if (!m_outageLogged) {
        m_outageLogged = true;
        Log::write(QStringLiteral("[SingleInstance] The socket stopped listening (%1); listening again"),
                   m_error);
    }
    // The same lock and rules as at launch, without the launch's wait: the user interface runs now. A
    // launch that holds the lock is handing over right now, and with no descriptor left the lock file
    // cannot be made; either way, try again shortly.
    QLockFile lock(m_socketPath + QStringLiteral(".lock"));
    if (!lock.tryLock(0)) {
        m_relistenTimer.start(relistenInterval);
        return;
    }
    switch (sendTo(nullptr)) {
    case Peer::listening:
        // A launch found no socket meanwhile and became the running instance: its socket stays.
        m_primary = false;
        Log::line(QStringLiteral(
            "[SingleInstance] Another instance listens on the socket now; this one takes no more messages"));
        return;
    case Peer::unknown:
        m_relistenTimer.start(relistenInterval);
        return;
    case Peer::absent:
        break;
    }
    if (m_server != nullptr) {
        m_server->removeEventFilter(this);
        delete std::exchange(m_server, nullptr);
    }
    if (!listen()) {
        m_relistenTimer.start(relistenInterval);
        return;
    }
    m_outageLogged = false;
    Log::line(QStringLiteral("[SingleInstance] Listening again"));
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        if (!peerIsThisUser(*socket)) {
            drop(socket, otherUser);
            continue;
        }
        // The oldest waiting connection has had the longest to send its message: it goes first, so that a
        // flood of silent connections never shuts out the launch that comes after it.
        while (m_waiting.size() >= maxWaitingConnections) {
            drop(m_waiting.first(), beyondTheWaitingLimit());
        }
        m_waiting.append(socket);
        auto* timeout = new QTimer(socket);
        timeout->setSingleShot(true);
        connect(timeout, &QTimer::timeout, this, [this, socket] {
            if (!socket->property("tivoraDone").toBool()) {
                drop(socket, stalled);
            }
        });
        timeout->start(readTimeout);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { release(socket); });
        readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket* socket) {
    if (socket->property("tivoraDone").toBool() || socket->bytesAvailable() < headerSize) {
        return;
    }
    QByteArray header = socket->peek(headerSize);
    const quint32 length = qFromBigEndian<quint32>(header.constData());
    if (length > static_cast<quint32>(maxMessageSize)) {
        drop(socket, oversized);
        return;
    }
    if (socket->bytesAvailable() < headerSize + static_cast<qint64>(length)) {
        return;
    }
    socket->skip(headerSize);
    const QByteArray message = socket->read(length);
    socket->setProperty("tivoraDone", true);
    m_waiting.removeOne(socket);
    socket->disconnectFromServer();
    Q_EMIT messageReceived(message);
}

void SingleInstance::release(QLocalSocket* socket) {
    m_waiting.removeOne(socket);
    socket->deleteLater();
}

void SingleInstance::drop(QLocalSocket* socket, const QString& reason) {
    m_dropLog->add(reason);
    socket->setProperty("tivoraDone", true);
    m_waiting.removeOne(socket);
    // Closes the descriptor now, not when the deferred delete comes.
    socket->abort();
    socket->deleteLater();
}

} // namespace tivora
