#include "platform/SingleInstance.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace tivora {
namespace {

constexpr char kGateChildVariable[] = "TIVORA_GATE_CHILD_SOCKET";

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

// A plain blocking connection that sends nothing, as a flooding program makes them; -1 when the socket
// did not accept it within two seconds.
int connectSilently(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    timeval timeout{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), static_cast<std::size_t>(native.size()));
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The running instance in a child process with few descriptors (see SingleInstanceUnderFewDescriptors):
// this side floods it, starves it, and launches again as a later process would.
class GateChild {
public:
    explicit GateChild(const QString& socketPath) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kGateChildVariable), socketPath);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_filter=SingleInstanceUnderFewDescriptors.*")});
    }
    ~GateChild() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Waits until the child has printed `line` (a whole line).
    bool waitForLine(const QString& line, int timeoutMs = 10000) {
        return QTest::qWaitFor(
            [&] {
                m_output += QString::fromUtf8(m_process.readAll());
                return m_output.split(QLatin1Char('\n')).contains(line);
            },
            timeoutMs);
    }
    void send(const char* command) {
        m_process.write(QByteArray(command) + '\n');
        m_process.waitForBytesWritten(2000);
    }
    // Ends the child and gives everything it printed; the child's own checks must have passed.
    QString finish() {
        send("quit");
        EXPECT_TRUE(m_process.waitForFinished(10000));
        m_output += QString::fromUtf8(m_process.readAll());
        EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_process.exitCode(), 0) << m_output.toStdString();
        EXPECT_TRUE(m_output.contains(QLatin1String("[  PASSED  ] 1 test"))) << m_output.toStdString();
        return m_output;
    }

private:
    QProcess m_process;
    QString m_output;
};

// About a thousand connections that send nothing used to take every descriptor of the running
// instance: `accept` failed, the local server closed and removed its socket and never listened again,
// so the next launch started a second instance. The instance runs in a child process with a low
// descriptor limit, so that a few hundred connections show the same: first it is starved of
// descriptors outright and must listen again, then flooded and must keep listening.
TEST_F(SingleInstanceTest, SurvivesAFloodAndListensAgainAfterRunningOutOfDescriptors) {
    GateChild child(path());
    ASSERT_TRUE(child.waitForLine(QStringLiteral("child: listening")));

    // Out of descriptors (for whatever reason): the next connection makes `accept` fail and the server
    // close. Once descriptors are free again, the instance listens again on its own.
    child.send("exhaust");
    ASSERT_TRUE(child.waitForLine(QStringLiteral("child: exhausted")));
    const int knock = connectSilently(path());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(path()); }, 5000))
        << "the server did not close: the starvation did not happen";
    child.send("release");
    ASSERT_TRUE(child.waitForLine(QStringLiteral("child: released")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path()); }, 10000)) << "never listened again";
    EXPECT_EQ(launchAgain("after the starvation"), SingleInstance::Role::secondary);
    EXPECT_TRUE(child.waitForLine(QStringLiteral("child: received after the starvation")));
    if (knock >= 0) {
        ::close(knock);
    }

    // The flood: every connection stays open and silent.
    std::vector<int> flood;
    for (int i = 0; i < 400; ++i) {
        if (const int fd = connectSilently(path()); fd >= 0) {
            flood.push_back(fd);
        }
    }
    // A later launch still reaches the instance, while the flood is still open.
    EXPECT_EQ(launchAgain("after the flood"), SingleInstance::Role::secondary);
    EXPECT_TRUE(child.waitForLine(QStringLiteral("child: received after the flood")));
    EXPECT_EQ(flood.size(), 400u) << "connections were refused during the flood";
    for (const int fd : flood) {
        ::close(fd);
    }

    // Hundreds of dropped connections make a few log lines, not hundreds.
    const QString output = child.finish();
    qsizetype dropLines = 0;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("[SingleInstance] Dropped"))) {
            ++dropLines;
        }
    }
    EXPECT_GE(dropLines, 1) << output.toStdString();
    EXPECT_LE(dropLines, 4) << output.toStdString();
}

// While the starved instance cannot listen, a launch finds no socket and becomes the running instance.
// The starved one must then leave that socket alone: it is live, not stale.
TEST_F(SingleInstanceTest, ListeningAgainNeverTakesALiveSocket) {
    GateChild child(path());
    ASSERT_TRUE(child.waitForLine(QStringLiteral("child: listening")));
    child.send("exhaust");
    ASSERT_TRUE(child.waitForLine(QStringLiteral("child: exhausted")));
    const int knock = connectSilently(path());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(path()); }, 5000));

    SingleInstance next(path());
    ASSERT_EQ(next.acquire("reopen"), SingleInstance::Role::primary) << qPrintable(next.errorString());
    QSignalSpy received(&next, &SingleInstance::messageReceived);
    child.send("release");
    EXPECT_TRUE(child.waitForLine(QStringLiteral(
        "[SingleInstance] Another instance listens on the socket now; this one takes no more messages")));

    EXPECT_EQ(launchAgain("to the new instance"), SingleInstance::Role::secondary);
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.size() == 1; }, 5000));
    EXPECT_FALSE(child.finish().contains(QLatin1String("child: received")));
    if (knock >= 0) {
        ::close(knock);
    }
}

// The running instance of the test above, in its own process: listens on the socket given in the
// environment with few descriptors left, and takes commands on standard input.
TEST(SingleInstanceUnderFewDescriptors, Serve) {
    const QString socketPath = qEnvironmentVariable(kGateChildVariable);
    if (socketPath.isEmpty()) {
        GTEST_SKIP() << "runs only as the child of the SingleInstanceTest cases with a GateChild";
    }
    // Room for what the process holds now and a few dozen more: far below the flood.
    int highest = 0;
    for (int fd = 0; fd < 1024; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1) {
            highest = fd;
        }
    }
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    limit.rlim_cur = static_cast<rlim_t>(highest + 1 + 64);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);

    const auto say = [](const QString& line) {
        std::fprintf(stdout, "%s\n", qPrintable(line));
        std::fflush(stdout);
    };
    std::optional<SingleInstance> instance(std::in_place, socketPath);
    ASSERT_EQ(instance->acquire("first"), SingleInstance::Role::primary)
        << qPrintable(instance->errorString());
    QObject::connect(&*instance, &SingleInstance::messageReceived, [&](const QByteArray& message) {
        say(QStringLiteral("child: received ") + QString::fromUtf8(message));
    });

    QEventLoop loop;
    std::vector<int> hoard;
    QByteArray input;
    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            loop.quit();
            return;
        }
        input.append(buffer, n);
        while (input.contains('\n')) {
            const QByteArray command = input.left(input.indexOf('\n'));
            input.remove(0, command.size() + 1);
            if (command == "exhaust") {
                for (int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC); fd >= 0;
                     fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) {
                    hoard.push_back(fd);
                }
                say(QStringLiteral("child: exhausted"));
            } else if (command == "release") {
                for (const int fd : hoard) {
                    ::close(fd);
                }
                hoard.clear();
                say(QStringLiteral("child: released"));
            } else if (command == "quit") {
                loop.quit();
            }
        }
    });
    say(QStringLiteral("child: listening"));
    loop.exec();
    // Ending the instance writes what its log still holds.
    instance.reset();
}

} // namespace
} // namespace tivora
