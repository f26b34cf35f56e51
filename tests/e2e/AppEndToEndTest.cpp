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

    // The panel hangs 10 pixels under the icon, its right edge 10 pixels inside the screen.
    static void expectUnderIcon(const QRect& panel, const QRect& icon) {
        EXPECT_EQ(panel.top(), icon.bottom() + 1 + 10);
        EXPECT_EQ(panel.right() + 1, 1280 - 10);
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
    }

    std::unique_ptr<Desktop> m_desktop;
    QProcess* m_app = nullptr;
    QString m_output;
};

TEST_F(AppEndToEndTest, LaunchShowsTheSignInPanelUnderTheIconAndTrayClicksToggleIt) {
    launchApp();
    const QRect icon = trayIcon();
    ASSERT_FALSE(icon.isEmpty()) << "the tray icon was not embedded";
    const QRect panel = waitForPanel(QSize(500, 550));
    ASSERT_FALSE(panel.isEmpty()) << "the sign-in panel did not show";
    m_desktop->screenshot(QStringLiteral("launched"));
    expectUnderIcon(panel, icon);
    EXPECT_FALSE(m_desktop->sessionStored());

    ASSERT_TRUE(m_desktop->click(icon.center()));
    ASSERT_TRUE(waitForPanelHidden()) << "a tray click did not hide the panel";
    m_desktop->screenshot(QStringLiteral("hidden"));

    laterClick();
    ASSERT_TRUE(m_desktop->click(icon.center()));
    const QRect again = waitForPanel(QSize(500, 550));
    ASSERT_FALSE(again.isEmpty()) << "a second tray click did not show the panel";
    expectUnderIcon(again, icon);
    m_desktop->screenshot(QStringLiteral("shown-again"));
}

TEST_F(AppEndToEndTest, SignInOutsideClickAndQuitBySigtermKeepsThePanelSize) {
    launchApp();
    const QRect icon = trayIcon();
    const QRect login = waitForPanel(QSize(500, 550));
    ASSERT_FALSE(login.isEmpty());
    signIn(login);

    // Signed in: the resizable main form at its default size, brought forward again after the sheet.
    const QRect main = waitForPanel(QSize(600, 850));
    ASSERT_FALSE(main.isEmpty()) << "the signed-in content did not show";
    m_desktop->screenshot(QStringLiteral("signed-in"));
    expectUnderIcon(main, icon);
    EXPECT_TRUE(Desktop::waitUntil([&] { return m_desktop->sessionStored(); }));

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
    const QRect login = waitForPanel(QSize(500, 550));
    ASSERT_FALSE(login.isEmpty());
    signIn(login);
    ASSERT_FALSE(waitForPanel(QSize(600, 850)).isEmpty());
    ASSERT_TRUE(Desktop::waitUntil([&] { return m_desktop->sessionStored(); }));

    // The tray menu: About, Check for Updates (nothing to check with yet), Sign Out, ...
    const std::size_t before = m_desktop->windowsOfClass(QStringLiteral("tivora")).size();
    ASSERT_TRUE(m_desktop->click(icon.center(), 3));
    ASSERT_TRUE(Desktop::waitUntil([&] {
        return m_desktop->windowsOfClass(QStringLiteral("tivora")).size() > before;
    })) << "the tray menu did not open";
    m_desktop->screenshot(QStringLiteral("tray-menu"));
    ASSERT_TRUE(m_desktop->key({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")}));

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
