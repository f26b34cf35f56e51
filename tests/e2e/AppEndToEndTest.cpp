#include "e2e/Desktop.h"
#include "platform/UserDefaults.h"
#include "support/DevServerProcess.h"

#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace tivora::test {
namespace {

using namespace std::chrono_literals;

// The real `tivora` program on a throw-away desktop. Each case starts its own display, bus, keyring,
// home and backend, so that cases can run side by side.
class AppEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_desktop = std::make_unique<Desktop>(QString::fromLatin1(info->name()));
        ASSERT_TRUE(m_desktop->start()) << qPrintable(m_desktop->error());
    }

    void TearDown() override {
        if (HasFailure()) {
            m_desktop->screenshot(QStringLiteral("failure"));
            if (m_app != nullptr) {
                m_output += QString::fromUtf8(m_app->readAllStandardOutput());
                std::fprintf(stderr, "--- program output ---\n%s\n%s\n", qPrintable(m_output),
                             m_app->readAllStandardError().constData());
            }
        }
        m_desktop.reset();
    }

    // Starts the program and waits until its launch sequence has shown the panel.
    QProcess* launchApp() {
        m_app = m_desktop->launch(QStringLiteral(TIVORA_APP_PATH));
        EXPECT_TRUE(waitForOutput(QStringLiteral("Launch complete"))) << "the launch sequence did not finish";
        return m_app;
    }

    // Whether the web engine's helper processes run under the program.
    bool webEngineRuns() const {
        return m_desktop
            ->run(QStringLiteral("pgrep"), {QStringLiteral("-P"), QString::number(m_app->processId()),
                                            QStringLiteral("-f"), QStringLiteral("QtWebEngineProcess")})
            .has_value();
    }

    bool waitForOutput(const QString& text) {
        return Desktop::waitUntil([&] {
            m_output += QString::fromUtf8(m_app->readAllStandardOutput());
            return m_output.contains(text);
        });
    }

    // Waits for the panel to show at `size`; its geometry, or an empty rectangle.
    QRect waitForPanel(const QSize& size) {
        QRect geometry;
        Desktop::waitUntil([&] {
            const auto panel = m_desktop->panel();
            geometry = panel ? panel->geometry : QRect();
            return geometry.size() == size;
        });
        return geometry.size() == size ? geometry : QRect();
    }

    // A tray click within 300 ms of the click that hid the panel counts as that same click; the next
    // click of the test is a new one.
    static void laterClick() { QThread::msleep(400); }

    static QString rectText(const QRect& rect) {
        return QStringLiteral("%1x%2+%3+%4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y());
    }

    bool waitForPanelHidden() {
        return Desktop::waitUntil([&] { return !m_desktop->panel().has_value(); });
    }

    QRect trayIcon() {
        QRect icon;
        Desktop::waitUntil([&] {
            const auto found = m_desktop->trayIcon();
            icon = found ? found->geometry : QRect();
            return found.has_value();
        });
        return icon;
    }

    // Where the panel of `size` hangs: 10 pixels under the icon, centred on it, its right edge 10 pixels
    // inside the screen.
    static QRect underIcon(const QRect& icon, const QSize& size) {
        const int x = std::max(0, std::min(icon.center().x() - size.width() / 2, 1280 - 10 - size.width()));
        return QRect(QPoint(x, icon.bottom() + 1 + 10), size);
    }

    // Waits until the panel shows exactly at `geometry` (a move and a resize may arrive one after the
    // other); false, with the last geometry seen in `seen`, when it does not.
    bool waitForPanelAt(const QRect& geometry, QRect* seen = nullptr) {
        QRect last;
        const bool ok = Desktop::waitUntil([&] {
            const auto panel = m_desktop->panel();
            last = panel ? panel->geometry : QRect();
            return last == geometry;
        });
        if (seen != nullptr) {
            *seen = last;
        }
        return ok;
    }

    // Signs in as the first demo user through the real sign-in sheet.
    void signIn(const QRect& loginPanel) {
        // The button sits in the middle of the sign-in content.
        ASSERT_TRUE(m_desktop->click(loginPanel.topLeft() + QPoint(250, 369)));
        std::optional<Desktop::Window> sheet;
        ASSERT_TRUE(Desktop::waitUntil([&] {
            const auto found = m_desktop->windows(QStringLiteral("^Tivora sign-in$"));
            sheet = found.empty() ? std::nullopt : std::optional(found.front());
            return sheet.has_value();
        })) << "the sign-in sheet did not open";
        m_desktop->screenshot(QStringLiteral("sign-in-sheet"));
        // The first link of the page is the first demo user.
        ASSERT_TRUE(m_desktop->run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), sheet->id})
                        .has_value());
        ASSERT_TRUE(m_desktop->key({QStringLiteral("Tab"), QStringLiteral("Return")}));
        // After a sign-in the program brings the panel forward a few times over 1.5 s (and more when it
        // was hidden at the last try); the test acts once that has run.
        ASSERT_TRUE(waitForOutput(QStringLiteral("Attempt 3 of 3"))) << "the panel was not brought forward";
        if (m_output.contains(QStringLiteral("Login success popover notification received"))) {
            ASSERT_TRUE(waitForOutput(QStringLiteral("Final attempt to show window")));
        }
    }

    std::unique_ptr<Desktop> m_desktop;
    QProcess* m_app = nullptr;
    QString m_output;
};

TEST_F(AppEndToEndTest, LaunchShowsTheSignInPanelUnderTheIconAndTrayClicksToggleIt) {
    launchApp();
    const QRect icon = trayIcon();
    ASSERT_FALSE(icon.isEmpty()) << "the tray icon was not embedded";
    QRect seen;
    ASSERT_TRUE(waitForPanelAt(underIcon(icon, QSize(500, 550)), &seen))
        << "the sign-in panel did not show under the icon; last seen at " << qPrintable(rectText(seen));
    m_desktop->screenshot(QStringLiteral("launched"));
    EXPECT_FALSE(m_desktop->sessionStored());
    // The web engine starts only with the sign-in sheet.
    EXPECT_FALSE(webEngineRuns());

    ASSERT_TRUE(m_desktop->click(icon.center()));
    ASSERT_TRUE(waitForPanelHidden()) << "a tray click did not hide the panel";
    m_desktop->screenshot(QStringLiteral("hidden"));

    laterClick();
    ASSERT_TRUE(m_desktop->click(icon.center()));
    ASSERT_TRUE(waitForPanelAt(underIcon(icon, QSize(500, 550)), &seen))
        << "a second tray click did not show the panel under the icon; last seen at "
        << qPrintable(rectText(seen));
    m_desktop->screenshot(QStringLiteral("shown-again"));
}

TEST_F(AppEndToEndTest, SignInOutsideClickAndQuitBySigtermKeepsThePanelSize) {
    launchApp();
    const QRect icon = trayIcon();
    const QRect login = underIcon(icon, QSize(500, 550));
    ASSERT_TRUE(waitForPanelAt(login));
    ASSERT_NO_FATAL_FAILURE(signIn(login));

    // Signed in: the resizable main form at its default size, brought forward again after the sheet.
    QRect seen;
    ASSERT_TRUE(waitForPanelAt(underIcon(icon, QSize(600, 850)), &seen))
        << "the signed-in content did not show under the icon; last seen at " << qPrintable(rectText(seen));
    m_desktop->screenshot(QStringLiteral("signed-in"));
    EXPECT_TRUE(Desktop::waitUntil([&] { return m_desktop->sessionStored(); }));
    // The sheet has closed, and the web engine's processes with it.
    EXPECT_TRUE(Desktop::waitUntil([&] { return !webEngineRuns(); }));

    // A click elsewhere on the desktop hides the panel.
    ASSERT_TRUE(m_desktop->click(QPoint(100, 700)));
    ASSERT_TRUE(waitForPanelHidden()) << "an outside click did not hide the panel";
    m_desktop->screenshot(QStringLiteral("outside-click"));

    laterClick();
    ASSERT_TRUE(m_desktop->click(icon.center()));
    const std::optional<Desktop::Window> shown = [&] {
        waitForPanel(QSize(600, 850));
        return m_desktop->panel();
    }();
    ASSERT_TRUE(shown.has_value());
    ASSERT_TRUE(m_desktop
                    ->run(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), shown->id,
                                                      QStringLiteral("700"), QStringLiteral("640")})
                    .has_value());
    ASSERT_FALSE(waitForPanel(QSize(700, 640)).isEmpty());
    m_desktop->screenshot(QStringLiteral("resized"));

    EXPECT_EQ(Desktop::terminate(m_app), 0);
    UserDefaults settings(m_desktop->settingsFilePath());
    EXPECT_EQ(settings.string(QStringLiteral("MainContentWindowSize")), QStringLiteral("{700, 640}"));
    // Quitting keeps the user signed in.
    EXPECT_TRUE(m_desktop->sessionStored());
}

TEST_F(AppEndToEndTest, SignOutFromTheTrayMenuReturnsToSignIn) {
    launchApp();
    const QRect icon = trayIcon();
    const QRect login = underIcon(icon, QSize(500, 550));
    ASSERT_TRUE(waitForPanelAt(login));
    ASSERT_NO_FATAL_FAILURE(signIn(login));
    ASSERT_FALSE(waitForPanel(QSize(600, 850)).isEmpty());
    ASSERT_TRUE(Desktop::waitUntil([&] { return m_desktop->sessionStored(); }));

    // The tray menu: About, Check for Updates, Sign Out, ... (the launch's update check has ended by now,
    // so Check for Updates is enabled and takes a step of its own).
    const std::size_t before = m_desktop->windowsOfClass(QStringLiteral("tivora")).size();
    ASSERT_TRUE(m_desktop->click(icon.center(), 3));
    ASSERT_TRUE(Desktop::waitUntil([&] {
        return m_desktop->windowsOfClass(QStringLiteral("tivora")).size() > before;
    })) << "the tray menu did not open";
    m_desktop->screenshot(QStringLiteral("tray-menu"));
    ASSERT_TRUE(m_desktop->key(
        {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")}));

    EXPECT_FALSE(waitForPanel(QSize(500, 550)).isEmpty()) << "the sign-in content did not come back";
    m_desktop->screenshot(QStringLiteral("signed-out"));
    EXPECT_TRUE(Desktop::waitUntil([&] { return !m_desktop->sessionStored(); }));
    EXPECT_TRUE(Desktop::waitUntil(
        [&] { return m_desktop->backend().output().contains(QStringLiteral("api/logout")); }));
}

TEST_F(AppEndToEndTest, SecondLaunchShowsTheRunningPanelAndEnds) {
    launchApp();
    const QRect icon = trayIcon();
    ASSERT_FALSE(waitForPanel(QSize(500, 550)).isEmpty());
    ASSERT_TRUE(m_desktop->click(icon.center()));
    ASSERT_TRUE(waitForPanelHidden());

    QProcess* second = m_desktop->launch(QStringLiteral(TIVORA_APP_PATH));
    ASSERT_TRUE(second->waitForFinished(20'000)) << "the second launch did not end";
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_FALSE(waitForPanel(QSize(500, 550)).isEmpty()) << "the running panel was not shown";
    m_desktop->screenshot(QStringLiteral("reopened"));
    // Still one program: one tray icon.
    EXPECT_EQ(m_desktop->windows(QStringLiteral("^Tivora$")).size(), 1u);
}

} // namespace
} // namespace tivora::test
