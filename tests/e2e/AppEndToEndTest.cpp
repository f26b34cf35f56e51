#include "e2e/EndToEndFixture.h"
#include "platform/UserDefaults.h"
#include "support/DevServerProcess.h"

#include <QImage>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <cstdlib>
#include <gtest/gtest.h>

namespace tivora::test {
namespace {

using namespace std::chrono_literals;

// The real `tivora` program on a throw-away desktop: launch, tray clicks, sign-in and out, overlays, the
// search and its drop-downs.
class AppEndToEndTest : public EndToEndFixture {
protected:
    // Whether the web engine's helper processes run under the program.
    bool webEngineRuns() const {
        return m_desktop
            ->run(QStringLiteral("pgrep"), {QStringLiteral("-P"), QString::number(m_app->processId()),
                                            QStringLiteral("-f"), QStringLiteral("QtWebEngineProcess")})
            .has_value();
    }

    // Types "iphone" into the signed-in panel's search field and presses Return, as a user does, then
    // waits for the search to have run and the list to have painted.
    void searchForIphone(const QRect& panel) {
        ASSERT_TRUE(m_desktop->click(panel.topLeft() + QPoint(150, 70)));
        ASSERT_TRUE(m_desktop->key({QStringLiteral("i"), QStringLiteral("p"), QStringLiteral("h"),
                                    QStringLiteral("o"), QStringLiteral("n"), QStringLiteral("e"),
                                    QStringLiteral("Return")}));
        ASSERT_TRUE(waitForOutput(QStringLiteral("Fetched "))) << "the search did not run";
        QThread::msleep(500);
    }
};

// Placing and moving the panel on each desktop: the bare X server and one with a window manager, which
// places windows itself.
using AppOnEveryDesktopTest = OnEveryDesktop<AppEndToEndTest>;
INSTANTIATE_TEST_SUITE_P(Desktops, AppOnEveryDesktopTest, everyDesktop, desktopName);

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

// The panel moves by its background and not by a control; the next show hangs it under the icon again.
TEST_P(AppOnEveryDesktopTest, ADragOnTheBackgroundMovesThePanelUntilItShowsAgain) {
    launchApp();
    const QRect icon = trayIcon();
    const QRect login = underIcon(icon, QSize(500, 550));
    ASSERT_TRUE(waitForPanelAt(login));

    // From the sign-in button to well off it: the button keeps the press, and the release off it is no
    // click.
    ASSERT_TRUE(m_desktop->drag(login.topLeft() + QPoint(250, 369), login.topLeft() + QPoint(50, 469)));
    QThread::msleep(500);
    std::optional<Desktop::Window> panel = m_desktop->panel();
    ASSERT_TRUE(panel.has_value()) << "a drag on the sign-in button hid the panel";
    EXPECT_EQ(panel->geometry, login)
        << "a drag on the sign-in button moved the panel to " << qPrintable(rectText(panel->geometry));
    EXPECT_TRUE(m_desktop->windows(QStringLiteral("^Tivora sign-in$")).empty());

    // The form's empty top left.
    const QPoint distance(-300, 150);
    const QPoint grip = login.topLeft() + QPoint(60, 60);
    ASSERT_TRUE(m_desktop->drag(grip, grip + distance));
    QRect moved;
    const bool followed = Desktop::waitUntil(
        [&] {
            panel = m_desktop->panel();
            moved = panel ? panel->geometry : QRect();
            const QPoint off = moved.topLeft() - (login.topLeft() + distance);
            return moved.size() == login.size() && std::abs(off.x()) <= 2 && std::abs(off.y()) <= 2;
        },
        3s);
    m_desktop->screenshot(QStringLiteral("dragged"));
    EXPECT_TRUE(followed) << "a drag by " << distance.x() << "," << distance.y() << " from "
                          << qPrintable(rectText(login)) << " left the panel at "
                          << qPrintable(rectText(moved));

    ASSERT_TRUE(m_desktop->click(icon.center()));
    ASSERT_TRUE(waitForPanelHidden()) << "a tray click did not hide the moved panel";
    laterClick();
    ASSERT_TRUE(m_desktop->click(icon.center()));
    QRect seen;
    EXPECT_TRUE(waitForPanelAt(login, &seen))
        << "the panel showed again at " << qPrintable(rectText(seen)) << ", not under the icon";
    m_desktop->screenshot(QStringLiteral("shown-again"));
}

// Another program takes the keyboard while the sign-in panel shows, as a switch by the keyboard does. A
// drag on the panel's background gives the panel the keyboard back as the button goes down (a window
// manager's click to focus) and activates the program, which rebuilds the sign-in content: the panel
// stays where the drag put it. Then, with the keyboard elsewhere again, two quick presses on its button
// (the content is rebuilt between them) open one sign-in window.
TEST_F(AppEndToEndTest, AnInactiveSignInPanelKeepsItsPlaceAndOpensOneSignInWindow) {
    launchApp();
    const QRect icon = trayIcon();
    const QRect login = underIcon(icon, QSize(500, 550));
    ASSERT_TRUE(waitForPanelAt(login));
    const QString panelId = m_desktop->panel()->id;
    m_desktop->launch(QStringLiteral("xmessage"), {QStringLiteral("-geometry"), QStringLiteral("+20+600"),
                                                   QStringLiteral("Another program")});
    std::vector<Desktop::Window> others;
    ASSERT_TRUE(Desktop::waitUntil([&] {
        others = m_desktop->windows(QStringLiteral("^xmessage$"));
        return !others.empty();
    })) << "the other program's window did not show";
    // Waits for the program to hear that it is no longer active.
    const auto giveTheKeyboardAway = [&] {
        ASSERT_TRUE(
            m_desktop->run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), others.front().id}));
        ASSERT_TRUE(Desktop::waitUntil([&] {
            return m_desktop->run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}) ==
                   others.front().id;
        }));
        QThread::msleep(200);
        ASSERT_TRUE(m_desktop->panel().has_value()) << "the panel did not stay on the screen";
    };
    const auto activations = [&](qsizetype from) {
        return readOutput().indexOf(QStringLiteral("refreshing content on app activation"), from) >= 0;
    };

    ASSERT_NO_FATAL_FAILURE(giveTheKeyboardAway());
    qsizetype before = readOutput().size();
    const QPoint distance(-300, 150);
    const QRect moved = login.translated(distance);
    const QPoint grip = login.topLeft() + QPoint(60, 60);
    ASSERT_TRUE(m_desktop->drag(grip, grip + distance, 8, panelId));
    ASSERT_TRUE(Desktop::waitUntil([&] { return activations(before); }))
        << "the press on the panel did not activate the program";
    QThread::msleep(500);
    m_desktop->screenshot(QStringLiteral("dragged-while-inactive"));
    std::optional<Desktop::Window> panel = m_desktop->panel();
    ASSERT_TRUE(panel.has_value());
    EXPECT_EQ(panel->geometry, moved) << "the panel jumped to " << qPrintable(rectText(panel->geometry))
                                      << " after the drag to " << qPrintable(rectText(moved));
    const QRect at = panel->geometry;

    ASSERT_NO_FATAL_FAILURE(giveTheKeyboardAway());
    before = readOutput().size();
    const QString x = QString::number(at.left() + 250);
    const QString y = QString::number(at.top() + 369);
    ASSERT_TRUE(m_desktop->run(QStringLiteral("xdotool"),
                               {QStringLiteral("mousemove"), x, y, QStringLiteral("mousedown"),
                                QStringLiteral("1"), QStringLiteral("windowfocus"), panelId,
                                QStringLiteral("sleep"), QStringLiteral("0.05"), QStringLiteral("mouseup"),
                                QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.15"),
                                QStringLiteral("click"), QStringLiteral("1")}));
    // Each sign-in window is a helper process of the program's own.
    QSet<QString> helpers;
    const auto collectHelpers = [&] {
        const std::optional<QString> found = m_desktop->run(
            QStringLiteral("pgrep"), {QStringLiteral("-P"), QString::number(m_app->processId()),
                                      QStringLiteral("-f"), QStringLiteral("sign-in-sheet")});
        for (const QString& id : found.value_or(QString()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            helpers.insert(id);
        }
        return false;
    };
    Desktop::waitUntil(collectHelpers, 2s);
    EXPECT_TRUE(activations(before)) << "the first press did not activate the program";
    ASSERT_TRUE(Desktop::waitUntil([&] {
        return !m_desktop->windows(QStringLiteral("^Tivora sign-in$")).empty();
    })) << "no sign-in window opened";
    Desktop::waitUntil(collectHelpers, 1s);
    m_desktop->screenshot(QStringLiteral("two-quick-presses"));
    EXPECT_EQ(helpers.size(), 1) << "the presses started " << helpers.size() << " sign-in windows";
    EXPECT_EQ(m_desktop->windows(QStringLiteral("^Tivora sign-in$")).size(), 1u);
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
    ASSERT_FALSE(waitForPanel(mainSize(icon)).isEmpty());
    const std::optional<Desktop::Window> shown = m_desktop->panel();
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

    ASSERT_NO_FATAL_FAILURE(chooseFromTrayMenu(icon, 3)); // Sign Out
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
    ASSERT_NO_FATAL_FAILURE(chooseFromTrayMenu(icon, 4));
    const QRect overlay = waitForOverlayPanel(icon);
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

    ASSERT_NO_FATAL_FAILURE(searchForIphone(panel));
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
    const QRect overview = waitForOverlayPanel(icon);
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

// The first demo user carries the cost right: a search shows the purchase-price ("In") column beside
// the price. Then the keyboard alone opens the preferences (Ctrl+,) and closes them (Escape).
TEST_F(AppEndToEndTest, ACostUserSeesPurchasePricesAndPreferencesAnswerTheKeyboard) {
    const QRect icon = launchAndSignIn();
    ASSERT_FALSE(HasFailure());
    const QRect panel = waitForPanel(mainSize(icon));
    ASSERT_FALSE(panel.isEmpty());

    ASSERT_NO_FATAL_FAILURE(searchForIphone(panel));
    m_desktop->screenshot(QStringLiteral("cost-user-searched"));
    // The column header row under the filter bar: "Product" at its column's left, "Price" and "Stock"
    // at the right. Between them the name column's header has no text, until the "Purchase Price" chip
    // (there for a user with the cost right) shows the "In" column just left of the price.
    const auto textBetweenProductAndPrice = [&] {
        const QImage screen = m_desktop->capture();
        for (int y = panel.top() + 192; y < panel.top() + 210; ++y) {
            for (int x = panel.left() + 200; x < panel.left() + 425; ++x) {
                if (!screen.isNull() && qGray(screen.pixel(x, y)) < 150) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_FALSE(textBetweenProductAndPrice());
    ASSERT_TRUE(m_desktop->click(panel.topLeft() + QPoint(366, 112))); // "Purchase Price"
    EXPECT_TRUE(Desktop::waitUntil(textBetweenProductAndPrice, 5s))
        << "no \"In\" column for a user with the cost right";
    m_desktop->screenshot(QStringLiteral("purchase-prices"));

    ASSERT_TRUE(m_desktop->key({QStringLiteral("ctrl+comma")}));
    const QRect preferences = waitForOverlayPanel(icon);
    ASSERT_FALSE(preferences.isEmpty()) << "Ctrl+, did not open the preferences";
    QThread::msleep(300); // the fade-in
    m_desktop->screenshot(QStringLiteral("preferences-by-keyboard"));
    ASSERT_TRUE(m_desktop->key({QStringLiteral("Escape")}));
    EXPECT_FALSE(waitForPanel(mainSize(icon)).isEmpty()) << "Escape did not close the preferences";
}

// Sign Out in the preferences signs out here at once; the backend's logout may take as long as it
// likes: quitting right after it (SIGTERM) leaves no session behind, and the next launch is signed out.
class SlowLogoutEndToEndTest : public AppEndToEndTest {
protected:
    Desktop::Options desktopOptions() const override {
        Desktop::Options options;
        options.backendArguments = {QStringLiteral("--items"),     QStringLiteral("2000"),
                                    QStringLiteral("--locations"), QStringLiteral("8"),
                                    QStringLiteral("--seed"),      QStringLiteral("1"),
                                    QStringLiteral("--fault"),     QStringLiteral("api/logout:delay=30000")};
        return options;
    }
};

TEST_F(SlowLogoutEndToEndTest, SignOutInPreferencesThenSigtermLeavesTheNextLaunchSignedOut) {
    const QRect icon = launchAndSignIn();
    ASSERT_FALSE(HasFailure());
    ASSERT_FALSE(waitForPanel(mainSize(icon)).isEmpty());
    ASSERT_TRUE(Desktop::waitUntil([&] { return m_desktop->sessionStored(); }));

    ASSERT_NO_FATAL_FAILURE(chooseFromTrayMenu(icon, 4)); // Preferences...
    const QRect preferences = waitForOverlayPanel(icon);
    ASSERT_FALSE(preferences.isEmpty()) << "the preferences did not open";
    QThread::msleep(300); // the fade-in
    // "Sign Out" at the account row's right end.
    ASSERT_TRUE(m_desktop->click(preferences.topLeft() + QPoint(426, 203)));
    // The user quits a moment later, long before the backend answers.
    QThread::msleep(500);
    EXPECT_EQ(Desktop::terminate(m_app), 0);
    EXPECT_FALSE(m_desktop->sessionStored()) << "the session stayed in the secret store";

    launchApp();
    EXPECT_FALSE(waitForPanel(QSize(500, 550)).isEmpty()) << "the next launch is not signed out";
    m_desktop->screenshot(QStringLiteral("next-launch"));
}

} // namespace
} // namespace tivora::test
