#include "platform/SingleInstance.h"

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tivora {
namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("instance.socket")); }

    // Runs the second launch in a thread of its own: its hand-over blocks, while the first instance
    // answers in this thread's event loop.
    SingleInstance::Role launchAgain(const QByteArray& message) {
        SingleInstance::Role role = SingleInstance::Role::failed;
        std::unique_ptr<QThread> thread(
            QThread::create([&] { role = SingleInstance(path()).acquire(message); }));
        thread->start();
        while (!thread->wait(10)) {
            QCoreApplication::processEvents();
        }
        return role;
    }

    QTemporaryDir m_dir;
};

TEST_F(SingleInstanceTest, SecondLaunchHandsOverItsMessage) {
    SingleInstance first(path());
    ASSERT_EQ(first.acquire("reopen"), SingleInstance::Role::primary) << qPrintable(first.errorString());
    QSignalSpy received(&first, &SingleInstance::messageReceived);

    const QByteArray url = "tivoraapp://search?q=iPhone%2015";
    EXPECT_EQ(launchAgain(url), SingleInstance::Role::secondary);
    ASSERT_TRUE(received.wait(5000) || received.size() == 1);
    EXPECT_EQ(received.at(0).at(0).toByteArray(), url);

    EXPECT_EQ(launchAgain("reopen"), SingleInstance::Role::secondary);
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }, 5000));
    EXPECT_EQ(received.at(1).at(0).toByteArray(), QByteArray("reopen"));
}

TEST_F(SingleInstanceTest, SocketOfAnEndedInstanceIsReplaced) {
    // An instance that died without cleaning up leaves a socket file that refuses connections.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path());
    std::memcpy(address.sun_path, native.constData(), static_cast<std::size_t>(native.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(path()));

    SingleInstance next(path());
    EXPECT_EQ(next.acquire("reopen"), SingleInstance::Role::primary) << qPrintable(next.errorString());
    // And it is a live socket again: a third launch reaches it.
    QSignalSpy received(&next, &SingleInstance::messageReceived);
    EXPECT_EQ(launchAgain("reopen"), SingleInstance::Role::secondary);
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.size() == 1; }, 5000));
}

TEST_F(SingleInstanceTest, BadSendersAreDroppedAndTheInstanceStillServes) {
    SingleInstance first(path());
    ASSERT_EQ(first.acquire("reopen"), SingleInstance::Role::primary);
    QSignalSpy received(&first, &SingleInstance::messageReceived);

    // A length beyond the limit is refused without reading on.
    QLocalSocket oversized;
    oversized.connectToServer(path());
    ASSERT_TRUE(oversized.waitForConnected(2000));
    QByteArray header(4, '\0');
    qToBigEndian<quint32>(SingleInstance::maxMessageSize + 1, header.data());
    oversized.write(header + QByteArray(16, 'x'));
    oversized.flush();
    EXPECT_TRUE(QTest::qWaitFor([&] { return oversized.state() == QLocalSocket::UnconnectedState; }, 5000));

    // A sender that stalls half-way does not block the next one.
    QLocalSocket stalled;
    stalled.connectToServer(path());
    ASSERT_TRUE(stalled.waitForConnected(2000));
    qToBigEndian<quint32>(10, header.data());
    stalled.write(header + "abc");
    stalled.flush();

    EXPECT_EQ(launchAgain("reopen"), SingleInstance::Role::secondary);
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.size() == 1; }, 5000));
    EXPECT_EQ(received.at(0).at(0).toByteArray(), QByteArray("reopen"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return stalled.state() == QLocalSocket::UnconnectedState; },
                                static_cast<int>(SingleInstance::readTimeout.count()) + 3000));
    EXPECT_EQ(received.size(), 1);
}

TEST_F(SingleInstanceTest, TooLongMessageIsNotSent) {
    SingleInstance instance(path());
    EXPECT_EQ(instance.acquire(QByteArray(SingleInstance::maxMessageSize + 1, 'x')),
              SingleInstance::Role::failed);
    EXPECT_FALSE(QFile::exists(path()));
}

} // namespace
} // namespace tivora
