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

    // The signed-in form's default 600 × 850, fitted between the icon and the 800 pixel high screen's
    // bottom.
    static QSize mainSize(const QRect& icon) { return {600, std::min(850, 799 - icon.bottom() - 10)}; }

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

    // Opens the tray menu (About, Check for Updates, Sign Out, ...) and chooses "Sign Out".
    void chooseSignOut(const QRect& icon) {
        const std::size_t before = m_desktop->windowsOfClass(QStringLiteral("tivora")).size();
        ASSERT_TRUE(m_desktop->click(icon.center(), 3));
        ASSERT_TRUE(Desktop::waitUntil([&] {
            return m_desktop->windowsOfClass(QStringLiteral("tivora")).size() > before;
        })) << "the tray menu did not open";
        m_desktop->screenshot(QStringLiteral("tray-menu"));
        // About, Check for Updates… (enabled: the launch's update check has ended by now), Sign Out.
        ASSERT_TRUE(m_desktop->key({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                                    QStringLiteral("Return")}));
    }

    // Signs in as the first demo user through the real sign-in sheet.
    void signIn(const QRect& loginPanel) {
        ASSERT_TRUE(m_desktop->signInAsFirstDemoUser(loginPanel)) << qPrintable(m_desktop->error());
        // After a sign-in the program brings the panel forward a few times over 1.5 s (and more when it
        // was hidden at the last try); the test acts once that has run.
        // The last attempt that finds the panel hidden shows it and asks for the success schedule.
        ASSERT_TRUE(waitForOutput(QStringLiteral("Attempt 3 of 3: "))) << "the panel was not brought forward";
        if (m_output.contains(QStringLiteral("Attempt 3 of 3: Showing"))) {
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
    ASSERT_TRUE(waitForPanelAt(underIcon(icon, mainSize(icon)), &seen))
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
        waitForPanel(mainSize(icon));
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
    ASSERT_FALSE(waitForPanel(mainSize(icon)).isEmpty());
    ASSERT_TRUE(Desktop::waitUntil([&] { return m_desktop->sessionStored(); }));

    ASSERT_NO_FATAL_FAILURE(chooseSignOut(icon));
    EXPECT_FALSE(waitForPanel(QSize(500, 550)).isEmpty()) << "the sign-in content did not come back";
    m_desktop->screenshot(QStringLiteral("signed-out"));
    EXPECT_TRUE(Desktop::waitUntil([&] { return !m_desktop->sessionStored(); }));
    EXPECT_TRUE(Desktop::waitUntil(
        [&] { return m_desktop->backend().output().contains(QStringLiteral("api/logout")); }));
}

TEST_F(AppEndToEndTest, AnOverlayFixesThePanelAndTheGearsQuitEndsThroughTheTerminationPath) {
    launchApp();
    const QRect icon = trayIcon();
    const QRect login = underIcon(icon, QSize(500, 550));
    ASSERT_TRUE(waitForPanelAt(login));
    ASSERT_NO_FATAL_FAILURE(signIn(login));
    ASSERT_FALSE(waitForPanel(mainSize(icon)).isEmpty());

    // A size of the user's own, with the footer on the 800 pixel high screen.
    const std::optional<Desktop::Window> shown = m_desktop->panel();
    ASSERT_TRUE(shown.has_value());
    ASSERT_TRUE(m_desktop
                    ->run(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), shown->id,
                                                      QStringLiteral("620"), QStringLiteral("700")})
                    .has_value());
    ASSERT_FALSE(waitForPanel(QSize(620, 700)).isEmpty());
    m_desktop->screenshot(QStringLiteral("main-content"));

    // The tray menu's Preferences... lays the preferences over the content: the fixed overlay form.
    // (About, Check for Updates, Sign Out, Preferences...: the launch's update check has ended by now.)
    const std::size_t before = m_desktop->windowsOfClass(QStringLiteral("tivora")).size();
    ASSERT_TRUE(m_desktop->click(icon.center(), 3));
    ASSERT_TRUE(Desktop::waitUntil(
        [&] { return m_desktop->windowsOfClass(QStringLiteral("tivora")).size() > before; }));
    ASSERT_TRUE(m_desktop->key({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                                QStringLiteral("Down"), QStringLiteral("Return")}));
    const QRect overlay = waitForPanel(QSize(500, 850));
    ASSERT_FALSE(overlay.isEmpty()) << "the preferences overlay did not fix the panel at 500 x 850";
    QThread::msleep(300); // the fade-in
    m_desktop->screenshot(QStringLiteral("preferences-overlay"));

    // Back returns the panel to its resizable form: the saved size, which is the default one until the
    // panel has been closed once (a size is saved when the panel closes).
    ASSERT_TRUE(m_desktop->click(overlay.topLeft() + QPoint(40, 27)));
    ASSERT_TRUE(waitForPanelAt(underIcon(icon, mainSize(icon))))
        << "closing the overlay did not restore the panel under the icon";
    QThread::msleep(300); // the fade-out
    m_desktop->screenshot(QStringLiteral("overlay-closed"));
    ASSERT_TRUE(m_desktop
                    ->run(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), shown->id,
                                                      QStringLiteral("620"), QStringLiteral("700")})
                    .has_value());
    const QRect back = waitForPanel(QSize(620, 700));
    ASSERT_FALSE(back.isEmpty()) << "the panel is not resizable after the overlay";

    // The gear at the footer's right end (30 wide, 16 from the edge): its last entry quits the normal
    // way, which saves the size.
    ASSERT_TRUE(m_desktop->click(QPoint(back.right() - 16 - 15, back.bottom() - 17)));
    std::vector<Desktop::Window> menus;
    ASSERT_TRUE(Desktop::waitUntil([&] {
        menus = m_desktop->windows(QStringLiteral("^Tivora menu$"));
        return !menus.empty();
    })) << "the gear's menu did not open";
    m_desktop->screenshot(QStringLiteral("gear-menu"));
    ASSERT_TRUE(
        m_desktop->click(QPoint(menus.front().geometry.center().x(), menus.front().geometry.bottom() - 12)));
    ASSERT_TRUE(m_app->waitForFinished(15'000)) << "Quit did not end the program";
    EXPECT_EQ(m_app->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_app->exitCode(), 0);
    UserDefaults settings(m_desktop->settingsFilePath());
    EXPECT_EQ(settings.string(QStringLiteral("MainContentWindowSize")), QStringLiteral("{620, 700}"));
    EXPECT_TRUE(m_desktop->sessionStored());
}

TEST_F(AppEndToEndTest, ASearchShowsResultsAndAStockCellOpensTheStockOverview) {
    launchApp();
    const QRect icon = trayIcon();
    const QRect login = underIcon(icon, QSize(500, 550));
    ASSERT_TRUE(waitForPanelAt(login));
    ASSERT_NO_FATAL_FAILURE(signIn(login));
    const QRect panel = waitForPanel(mainSize(icon));
    ASSERT_FALSE(panel.isEmpty());

    ASSERT_TRUE(m_desktop->click(panel.topLeft() + QPoint(150, 70)));
    ASSERT_TRUE(
        m_desktop->key({QStringLiteral("i"), QStringLiteral("p"), QStringLiteral("h"), QStringLiteral("o"),
                        QStringLiteral("n"), QStringLiteral("e"), QStringLiteral("Return")}));
    ASSERT_TRUE(waitForOutput(QStringLiteral("Fetched "))) << "the search did not run";
    QThread::msleep(500);
    m_desktop->screenshot(QStringLiteral("searched")); // grouped under subcategory headers

    // Exclude words narrow the list at once, without a new search.
    ASSERT_TRUE(m_desktop->click(panel.topLeft() + QPoint(400, 70)));
    ASSERT_TRUE(m_desktop->key({QStringLiteral("A"), QStringLiteral("n"), QStringLiteral("k"),
                                QStringLiteral("e"), QStringLiteral("r")}));
    QThread::msleep(500);
    m_desktop->screenshot(QStringLiteral("excluded"));

    // A click on the first row's stock cell (right end of the row under the first group header) lays the
    // stock overview over the panel in the fixed 500 x 850 form.
    ASSERT_TRUE(m_desktop->click(panel.topLeft() + QPoint(575, 270)));
    const QRect overview = waitForPanel(QSize(500, 850));
    ASSERT_FALSE(overview.isEmpty()) << "the stock overview did not fix the panel at 500 x 850";
    QThread::msleep(400);
    m_desktop->screenshot(QStringLiteral("stock-overview"));

    // Back returns the panel to its resizable form.
    ASSERT_TRUE(m_desktop->click(overview.topLeft() + QPoint(40, 27)));
    ASSERT_FALSE(waitForPanel(mainSize(icon)).isEmpty()) << "Back did not restore the panel";
    QThread::msleep(400);
    m_desktop->screenshot(QStringLiteral("back"));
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

// The search screen's drop-downs in the running program: a click on another field's drop-down opens
// that one at once, and a click outside closes the open one and still reaches the window under it.
TEST_F(AppEndToEndTest, DropDownsSwitchAtOnceAndAnOutsideClickClosesThemAndPassesOn) {
    // A window of another program that reports the presses it receives.
    QProcess* other = m_desktop->launch(QStringLiteral("xev"),
                                        {QStringLiteral("-geometry"), QStringLiteral("300x200+60+560")});
    std::optional<Desktop::Window> otherWindow;
    ASSERT_TRUE(Desktop::waitUntil([&] {
        const auto found = m_desktop->windows(QStringLiteral("^Event Tester$"));
        otherWindow = found.empty() ? std::nullopt : std::optional(found.front());
        return otherWindow.has_value();
    })) << "the other program's window did not show";

    launchApp();
    const QRect icon = trayIcon();
    const QRect login = underIcon(icon, QSize(500, 550));
    ASSERT_TRUE(waitForPanelAt(login));
    ASSERT_NO_FATAL_FAILURE(signIn(login));
    const QRect panel = underIcon(icon, mainSize(icon));
    ASSERT_TRUE(waitForPanelAt(panel));

    // The warehouse and subcategory fields sit at the left of the filter bar's first and third rows
    // (content scale 1.0, no saved searches): 16 of padding and a 90-wide label before them. The
    // subcategory's menu opens below it and leaves the warehouse field free.
    const QPoint warehouseField = panel.topLeft() + QPoint(130, 108);
    const QPoint subcategoryField = panel.topLeft() + QPoint(130, 166);
    auto openMenu = [&] {
        const auto found = m_desktop->windows(QStringLiteral("^Tivora menu$"));
        return found.size() == 1 ? std::optional(found.front()) : std::nullopt;
    };

    ASSERT_TRUE(m_desktop->click(subcategoryField));
    std::optional<Desktop::Window> menu;
    ASSERT_TRUE(Desktop::waitUntil([&] { return (menu = openMenu()).has_value(); }, 3s))
        << "the subcategory drop-down did not open";
    m_desktop->screenshot(QStringLiteral("subcategory-menu"));
    // Just under its field, 4 pixels apart, left edges aligned.
    EXPECT_EQ(menu->geometry.left(), panel.left() + 112);
    EXPECT_NEAR(menu->geometry.top(), subcategoryField.y() + 11 + 4, 2);

    ASSERT_TRUE(m_desktop->click(warehouseField));
    ASSERT_TRUE(Desktop::waitUntil([&] {
        menu = openMenu();
        return menu && std::abs(menu->geometry.top() - (warehouseField.y() + 11 + 4)) <= 2;
    })) << "a click on the warehouse field did not open its drop-down at once";
    m_desktop->screenshot(QStringLiteral("warehouse-menu"));

    // A click in the other program closes the drop-down, and the other program gets the click.
    other->readAllStandardOutput();
    ASSERT_TRUE(m_desktop->click(otherWindow->geometry.center()));
    EXPECT_TRUE(Desktop::waitUntil([&] {
        return m_desktop->windows(QStringLiteral("^Tivora menu$")).empty();
    })) << "the outside click did not close the drop-down";
    QString events;
    EXPECT_TRUE(Desktop::waitUntil([&] {
        events += QString::fromUtf8(other->readAllStandardOutput());
        return events.contains(QStringLiteral("ButtonPress event"));
    })) << "the outside click did not reach the window under it";
    m_desktop->screenshot(QStringLiteral("outside-click"));
}

} // namespace
} // namespace tivora::test
