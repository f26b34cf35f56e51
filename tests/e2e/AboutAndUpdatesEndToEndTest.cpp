#include "e2e/EndToEndFixture.h"
#include "support/DevServerProcess.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace tivora::test {
namespace {

using namespace std::chrono_literals;

// About and the update command of the real program, reached through the tray menu, with the release
// feed of the desktop's development backend.
class AboutAndUpdatesEndToEndTest : public EndToEndFixture {
protected:
    // Starts the program and waits until its launch sequence has shown the panel; the tray icon's place.
    QRect launch() {
        launchApp();
        QRect icon;
        EXPECT_TRUE(Desktop::waitUntil([&] {
            const auto found = m_desktop->trayIcon();
            icon = found ? found->geometry : QRect();
            return found.has_value() && m_desktop->panel().has_value();
        })) << "the program did not show its panel";
        return icon;
    }

    std::optional<Desktop::Window> waitForWindow(const QString& title) {
        std::optional<Desktop::Window> window;
        Desktop::waitUntil([&] {
            const auto found = m_desktop->windows(title);
            window = found.empty() ? std::nullopt : std::optional(found.front());
            return window.has_value();
        });
        return window;
    }

    void setRelease(const QString& version) {
        QNetworkAccessManager network;
        QUrl url = m_desktop->backend().baseUrl().resolved(QUrl(QStringLiteral("_dev/release")));
        url.setQuery(QStringLiteral("version=%1&page=https://tivora.kelmo.com/releases/%1").arg(version));
        std::unique_ptr<QNetworkReply> reply(network.put(QNetworkRequest(url), QByteArray()));
        ASSERT_TRUE(Desktop::waitUntil([&] { return reply->isFinished(); }));
        ASSERT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 204);
    }
};

TEST_F(AboutAndUpdatesEndToEndTest, AboutOpensItsOwnFixedWindowAndEscapeClosesIt) {
    const QRect icon = launch();
    ASSERT_FALSE(icon.isEmpty());
    chooseFromTrayMenu(icon, 1);
    const auto about = waitForWindow(QStringLiteral("^About Tivora$"));
    ASSERT_TRUE(about.has_value()) << "the About window did not open";
    m_desktop->screenshot(QStringLiteral("about"));
    EXPECT_EQ(about->geometry.size(), QSize(400, 500));

    // Escape presses Close.
    ASSERT_TRUE(
        m_desktop->run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), about->id}).has_value());
    ASSERT_TRUE(m_desktop->key({QStringLiteral("Escape")}));
    EXPECT_TRUE(
        Desktop::waitUntil([&] { return m_desktop->windows(QStringLiteral("^About Tivora$")).empty(); }));
    // The program lives on in the tray.
    EXPECT_EQ(m_app->state(), QProcess::Running);
}

TEST_F(AboutAndUpdatesEndToEndTest, CheckForUpdatesTellsOfANewerRelease) {
    // The launch check finds the running version and stays silent.
    const QRect icon = launch();
    ASSERT_FALSE(icon.isEmpty());
    EXPECT_TRUE(Desktop::waitUntil(
        [&] { return m_desktop->backend().output().contains(QStringLiteral("updates/release.json")); }));
    QThread::msleep(300);
    EXPECT_TRUE(m_desktop->windows(QStringLiteral("^Software Update$")).empty());

    setRelease(QStringLiteral("99.0"));
    chooseFromTrayMenu(icon, 2);
    const auto alert = waitForWindow(QStringLiteral("^Software Update$"));
    ASSERT_TRUE(alert.has_value()) << "no update alert";
    m_desktop->screenshot(QStringLiteral("update-available"));
}

} // namespace
} // namespace tivora::test
