#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <chrono>

class QLocalServer;
class QLocalSocket;

namespace tivora {

// Keeps one running program per user. The first process listens on a local socket in the user's
// runtime folder; a later one connects, hands over one message (a URL, or "reopen") and ends.
//
// The socket is private to the user (created with user-only access, and the peer's user id is checked
// on every connection). A message is a 4-byte big-endian length followed by at most `maxMessageSize`
// bytes; it is read without blocking, and a sender that stalls is dropped after `readTimeout`.
// Connecting and listening happen under a lock file, and an existing socket is removed only after
// connecting to it failed: listening would otherwise silently replace a live instance's socket.
//
// Main thread only.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr int maxMessageSize = 4096;
    static constexpr std::chrono::milliseconds readTimeout{3000};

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

private:
    bool sendTo(const QByteArray& message);
    bool listen();
    void accept();
    void readFrom(QLocalSocket* socket);

    QString m_socketPath;
    QString m_error;
    QLocalServer* m_server = nullptr;
};

} // namespace tivora
