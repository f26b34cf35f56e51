#include "platform/QuitDeadline.h"

#include "app/SignedInPanelFixture.h"
#include "catalog/CatalogStore.h"
#include "catalog/CatalogStoreBackend.h"
#include "platform/QtGlobalPool.h"
#include "platform/UserDefaults.h"
#include "platform/WorkerPool.h"
#include "support/ThreadStartFailure.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>
#include <mutex>

namespace tivora {
namespace {

using namespace std::chrono_literals;

constexpr char childVariable[] = "TIVORA_QUIT_CHILD";
// The child's line when it quits, followed by the width and height of the panel that the quit is to
// save and the cache file's hash.
constexpr char quitMarker[] = "QUITTING";

// The program as it is put together (the delegate over the real composition root, signed in, its first
// catalogue in memory and in the cache file), in a process where no thread can start any more and the
// backend is given by a host name, so that the host lookup under each request is lost on a thread of Qt's
// that never starts. A refresh then fails when its request times out, and says so; with the next
// request in flight the user quits from the tray menu: the settings are saved, the cache file stays as
// it was, and the process ends within seconds, although Qt's lookup pool waits for ever.
TEST(QuitDeadlineTest, TheProgramEndsWithinSecondsOfTheQuitWhenAHostLookupWasLost) {
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    // The child's home goes under this folder, so that its files can be read here once it has ended.
    environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=QuitDeadlineChild.*")});
    ASSERT_TRUE(child.waitForStarted());

    QByteArray output;
    QElapsedTimer sinceQuit;
    const auto quitLine = [&output]() -> QList<QByteArray> {
        const qsizetype at = output.indexOf(quitMarker);
        const qsizetype end = output.indexOf('\n', at);
        return at < 0 || end < 0 ? QList<QByteArray>() : output.mid(at, end - at).split(' ');
    };
    // The launch, the refresh that times out and the quit: well under a minute on a busy machine.
    QElapsedTimer sinceStart;
    sinceStart.start();
    while (quitLine().isEmpty() && child.state() != QProcess::NotRunning && sinceStart.elapsed() < 120000) {
        child.waitForReadyRead(100);
        output += child.readAll();
    }
    const QList<QByteArray> quit = quitLine();
    sinceQuit.start();
    // The limit of the rest of the shutdown is 3 s; the bound leaves room for a busy machine, and is far
    // below the 60 s of the request in flight, which the lost lookup would outlast anyway.
    const bool ended = child.waitForFinished(20000);
    const qint64 tookMs = sinceQuit.elapsed();
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    output += child.readAll();
    ASSERT_EQ(quit.size(), 4) << output.toStdString();
    EXPECT_TRUE(ended) << "the process was still there " << tookMs << " ms after the quit\n"
                       << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();

    // What the quit wrote, and the catalogue of the launch, are in the child's home.
    QString settingsFile;
    QString cacheFile;
    QDirIterator files(temporary.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.endsWith(QLatin1String("/com.kelmo.Tivora/settings.conf"))) {
            settingsFile = path;
        } else if (path.endsWith(QLatin1String("/com.kelmo.Tivora/catalog.json"))) {
            cacheFile = path;
        }
    }
    ASSERT_FALSE(settingsFile.isEmpty());
    ASSERT_FALSE(cacheFile.isEmpty());
    EXPECT_EQ(UserDefaults(settingsFile).string(PopoverWindow::sizeKey),
              PopoverWindow::formatSize(QSize(quit.at(1).toInt(), quit.at(2).toInt())));
    QFile cache(cacheFile);
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    EXPECT_EQ(QCryptographicHash::hash(cache.readAll(), QCryptographicHash::Sha256).toHex(), quit.at(3));
}

// The child of the test above.
class QuitDeadlineChild : public ::testing::Test, protected test::SignedInPanelFixture {
protected:
    // The program's objects, which log as they go, outlive the lines kept here.
    ~QuitDeadlineChild() override {
        Log::setSink([](const QString&) {});
    }

    QStringList lines() {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

    std::mutex m_mutex;
    QStringList m_lines;
};

TEST_F(QuitDeadlineChild, Run) {
    if (qEnvironmentVariableIsEmpty(childVariable)) {
        GTEST_SKIP() << "runs only as the child of QuitDeadlineTest";
    }
    // Each line reaches the parent as it is written.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    launchSignedIn();
    ASSERT_FALSE(HasFatalFailure());
    CatalogStore& store = m_context.catalogStore();
    QFuture<CatalogStore::IndexPointer> launched = store.index();
    ASSERT_TRUE(QTest::qWaitFor([&launched] { return launched.isFinished(); }, 20000));
    const CatalogStore::IndexPointer index = launched.result();
    ASSERT_TRUE(index);
    const QString cacheFile = CatalogStoreBackend::cacheFilePath();
    QFile cache(cacheFile);
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly)) << cacheFile.toStdString();
    const QByteArray cacheHash =
        QCryptographicHash::hash(cache.readAll(), QCryptographicHash::Sha256).toHex();
    cache.close();
    Log::setSink([this](const QString& line) {
        std::lock_guard lock(m_mutex);
        m_lines << line;
    });

    // Every thread the program needs runs by now (the network's, the secret store's, the worker pool's,
    // which keeps one waiting, and Qt's global pool's, which the program's main keeps as here): from
    // here on none can start. The backend's address now names its host; nothing has looked that name up
    // yet.
    WorkerPool& pool = WorkerPool::shared();
    pool.setExpiryTimeout(-1ms);
    ASSERT_TRUE(pool.start([] {}));
    ASSERT_TRUE(pool.waitForDone(20000ms));
    ASSERT_TRUE(QtGlobalPool::keepThreads());
    const qsizetype requestsBefore = m_backend.server().requests().size();
    Backend::setBaseUrl(QUrl(QStringLiteral("http://localhost:%1/").arg(m_backend.baseUrl().port())));
    const test::ThreadStartFailure noThreads;

    // A refresh whose lookup is lost ends by its request's timeout, and says so.
    Backend::setRequestTimeout(2s);
    QFuture<CatalogStore::IndexPointer> refreshed = store.index();
    ASSERT_TRUE(QTest::qWaitFor([&refreshed] { return refreshed.isFinished(); }, 20000));
    EXPECT_EQ(refreshed.result(), index);
    EXPECT_EQ(lines(), QStringList{QStringLiteral(
                           "CatalogStore: refresh failed: The server did not answer in time.")});
    EXPECT_EQ(m_backend.server().requests().size(), requestsBefore) << "the request never left";

    // The next one waits with the default timeout, and the user resizes the panel, when the tray
    // menu's Quit comes. The quit saves the size.
    Backend::setRequestTimeout(Backend::defaultRequestTimeout);
    (void)store.index();
    const QSize before = panel()->size();
    panel()->resize(before - QSize(17, 23));
    QTest::qWait(200);
    ASSERT_FALSE(store.index().isFinished());
    const QSize size = panel()->size();
    ASSERT_NE(size, before);
    ASSERT_NE(m_context.defaults().string(PopoverWindow::sizeKey), PopoverWindow::formatSize(size));
    std::printf("%s %d %d %s\n", quitMarker, size.width(), size.height(), cacheHash.constData());
    std::fflush(stdout);
    QTimer::singleShot(0, &m_delegate, [this] { m_delegate.quit(); });
    // As the program's main does.
    const int exitCode = QApplication::exec();
    QuitDeadline::begin(exitCode);
    EXPECT_EQ(exitCode, 0);
}

} // namespace
} // namespace tivora
