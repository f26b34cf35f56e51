#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>

class QLocalServer;
class QLocalSocket;

namespace tivora {

class BurstLog;

// Keeps one running program per user. The first process listens on a local socket in the user's
// runtime folder; a later one connects, hands over one message (a URL, or "reopen") and ends.
//
// The socket is private to the user (created with user-only access, and the peer's user id is checked
// on every connection). A message is a 4-byte big-endian length followed by at most `maxMessageSize`
// bytes; it is read without blocking, and a sender that stalls is dropped after `readTimeout`.
// Connecting and listening happen under a lock file, and an existing socket is removed only after
// connecting to it failed because nothing listens there: listening would otherwise silently replace a
// live instance's socket.
//
// The running instance stays reachable under a flood: it keeps at most `maxWaitingConnections`
// connections waiting for their message and drops the oldest beyond that at once, so connections
// never take all of its descriptors; dropped connections are logged as one line per burst. Should the
// server still stop listening (it closes and removes its socket when accepting fails, for instance
// when the process is out of descriptors for another reason), it listens again under the same lock
// and rules as soon as it can.
//
// Main thread only.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr int maxMessageSize = 4096;
    static constexpr std::chrono::milliseconds readTimeout{3000};
    // A launch hands its message over within milliseconds: a few dozen at once is far more than a user
    // or a script makes, and far below the 1 024 descriptors a process usually may hold.
    static constexpr int maxWaitingConnections = 32;
    // How often a server that stopped listening tries again while it cannot.
    static constexpr std::chrono::milliseconds relistenInterval{1000};

    enum class Role {
        primary,   // this process listens; messages arrive through `messageReceived`
        secondary, // another instance runs and has been handed the message: end this process
        failed,    // neither: no runtime folder, lock or socket (see `errorString`)
    };

    // `socketPath` empty means the standard path in $XDG_RUNTIME_DIR.
    explicit SingleInstance(QString socketPath = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // "$XDG_RUNTIME_DIR/com.kelmo.Tivora.socket"; empty when the runtime folder is unknown.
    static QString standardSocketPath();

    // Hands `message` to a running instance, or becomes the running instance. Blocks for at most a few
    // seconds (connecting, writing): call it before the user interface exists.
    Role acquire(const QByteArray& message);

    QString socketPath() const { return m_socketPath; }
    QString errorString() const { return m_error; }

Q_SIGNALS:
    // A message from a later process of the same user, on the main thread.
    void messageReceived(const QByteArray& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What connecting to the socket found.
    enum class Peer {
        listening, // an instance answered (and got the message, if there was one)
        absent,    // no socket, or one nobody listens on: it may be replaced
        unknown,   // connecting failed otherwise (no descriptor, timeout): leave the socket alone
    };

    Peer sendTo(const QByteArray* message);
    bool listen();
    void listenAgain();
    void accept();
    void readFrom(QLocalSocket* socket);
    // Lets go of a connection that is no longer waiting for its message.
    void release(QLocalSocket* socket);
    void drop(QLocalSocket* socket, const QString& reason);

    QString m_socketPath;
    QString m_error;
    QLocalServer* m_server = nullptr;
    // Accepted connections still waiting for their message, oldest first.
    QList<QLocalSocket*> m_waiting;
    BurstLog* m_dropLog = nullptr;
    QTimer m_relistenTimer;
    // This process became the running instance; it stays so unless another took over the socket.
    bool m_primary = false;
    bool m_closing = false;
    bool m_outageLogged = false;
};

} // namespace tivora
