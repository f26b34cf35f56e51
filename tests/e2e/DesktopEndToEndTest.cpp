#include "e2e/EndToEndFixture.h"
#include "platform/UserDefaults.h"

#include <QThread>
#include <gtest/gtest.h>

namespace tivora::test {
namespace {

using namespace std::chrono_literals;

// The program on desktops that differ from the usual one: a scaled one, a small screen, one without a
// tray, and with the sign-in sheet (another process's window) over the panel.
class DesktopEndToEndTest : public EndToEndFixture {
protected:
    // Waits a moment in which the panel would have been hidden, and says whether it is still shown.
    bool panelStaysShown() {
        return !Desktop::waitUntil([&] { return !m_desktop->panel().has_value(); }, 1500ms);
    }
};

TEST_F(DesktopEndToEndTest, AClickInTheSignInSheetLeavesThePanelShown) {
    launchApp();
    const QRect icon = trayIcon();
    const QRect login = underIcon(icon, QSize(500, 550));
    ASSERT_TRUE(waitForPanelAt(login));
    ASSERT_TRUE(m_desktop->click(login.topLeft() + QPoint(250, 369))); // "Sign in with your Kelmo address"
    std::optional<Desktop::Window> sheet;
    ASSERT_TRUE(Desktop::waitUntil([&] {
        const auto found = m_desktop->windows(QStringLiteral("^Tivora sign-in$"));
        sheet = found.empty() ? std::nullopt : std::optional(found.front());
        return sheet.has_value();
    })) << "the sign-in sheet did not open";
    // The sheet's window comes before its page: wait for the page, which is what takes the click.
    ASSERT_TRUE(m_desktop->waitForSignInPage(*sheet)) << "the sign-in page did not show";

    // A spot of the sheet's page outside the panel (the page's links sit at its top).
    const QRect page = sheet->geometry;
    std::optional<QPoint> spot;
    for (const QPoint candidate :
         {QPoint(page.center().x(), page.bottom() - 20), QPoint(page.left() + 20, page.bottom() - 20),
          QPoint(page.right() - 20, page.bottom() - 20)}) {
        if (!login.contains(candidate)) {
            spot = candidate;
            break;
        }
    }
    ASSERT_TRUE(spot.has_value()) << "the sheet lies within the panel: " << qPrintable(rectText(page));
    ASSERT_TRUE(m_desktop->click(*spot));
    EXPECT_TRUE(panelStaysShown()) << "a click in the sign-in sheet hid the panel";
    m_desktop->screenshot(QStringLiteral("clicked-in-sheet"));
    EXPECT_FALSE(m_desktop->windows(QStringLiteral("^Tivora sign-in$")).empty());

    // Elsewhere is still elsewhere.
    ASSERT_TRUE(m_desktop->click(QPoint(40, 780)));
    EXPECT_TRUE(waitForPanelHidden()) << "a click elsewhere did not hide the panel";
}

// On a Swedish desktop the sign-in window, a window of its own process, is in Swedish too: its title
// (and its Cancel button, in the screenshot).
class SwedishDesktopEndToEndTest : public DesktopEndToEndTest {
protected:
    Desktop::Options desktopOptions() const override {
        Desktop::Options options;
        options.environment = {QStringLiteral("LANG=sv_SE.UTF-8")};
        return options;
    }
};

TEST_F(SwedishDesktopEndToEndTest, TheSignInWindowIsInSwedish) {
    launchApp();
    const QRect login = underIcon(trayIcon(), QSize(500, 550));
    ASSERT_TRUE(waitForPanelAt(login));
    ASSERT_TRUE(m_desktop->click(login.topLeft() + QPoint(250, 369))); // "Logga in med din Kelmo-adress"
    std::optional<Desktop::Window> sheet;
    ASSERT_TRUE(Desktop::waitUntil([&] {
        const auto found = m_desktop->windows(QStringLiteral("^Tivora-inloggning$"));
        sheet = found.empty() ? std::nullopt : std::optional(found.front());
        return sheet.has_value();
    })) << "no sign-in window with a Swedish title";
    ASSERT_TRUE(m_desktop->waitForSignInPage(*sheet)) << "the sign-in page did not show";
    m_desktop->screenshot(QStringLiteral("swedish-sign-in-sheet"));
}

// At scale 2 on a 1920 × 1080 screen the sign-in form (1100 device pixels high) takes the room under the
// icon and scrolls; a click inside the panel keeps it, one outside hides it.
class ScaledDesktopEndToEndTest : public DesktopEndToEndTest {
protected:
    Desktop::Options desktopOptions() const override {
        Desktop::Options options;
        options.screen = QSize(1920, 1080);
        options.environment = {QStringLiteral("QT_SCALE_FACTOR=2")};
        return options;
    }
};

TEST_F(ScaledDesktopEndToEndTest, ClicksInsideKeepThePanelAndOutsideHideIt) {
    launchApp();
    const QRect icon = trayIcon();
    ASSERT_FALSE(icon.isEmpty());
    const QRect panel = waitForPanelWhere([](const QRect& geometry) { return geometry.width() >= 1000; });
    ASSERT_FALSE(panel.isEmpty()) << "the panel did not show";
    QThread::msleep(300);
    m_desktop->screenshot(QStringLiteral("scaled"));
    EXPECT_LE(panel.bottom(), 1079) << "the panel reaches past the screen: " << qPrintable(rectText(panel));
    EXPECT_GT(panel.top(), icon.bottom());

    // The panel's right half: in device pixels far right of where the panel lies in Qt's coordinates.
    ASSERT_TRUE(m_desktop->click(QPoint(panel.right() - 60, panel.top() + 60)));
    EXPECT_TRUE(panelStaysShown()) << "a click inside the scaled panel hid it";

    // Left of the panel, at the device pixels where the panel would lie if Qt's coordinates were taken
    // for the server's.
    const QPoint outside(panel.left() / 2 + panel.width() / 4, panel.top() / 2 + panel.height() / 4);
    ASSERT_LT(outside.x(), panel.left());
    ASSERT_TRUE(m_desktop->click(outside));
    EXPECT_TRUE(waitForPanelHidden()) << "a click outside the scaled panel did not hide it";
    m_desktop->screenshot(QStringLiteral("hidden"));
}

// A laptop's 1366 × 768: every form stays on the screen, the overlays keep their width with their
// header and footer in sight, the footer stays in reach at the panel's least size, and the size the
// user gave the panel is what is saved.
class SmallScreenEndToEndTest : public DesktopEndToEndTest {
protected:
    Desktop::Options desktopOptions() const override {
        Desktop::Options options;
        options.screen = QSize(1366, 768);
        return options;
    }
    // Whether the screen shows text in `area`, a spot of the panel's background: a line drawn in a
    // colour far from the light window colour around it.
    bool hasText(const QRect& area) const {
        const QImage screen = m_desktop->capture();
        if (screen.isNull()) {
            return false;
        }
        const int background = screen.pixelColor(area.topLeft()).lightness();
        int ink = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                ink += std::abs(screen.pixelColor(x, y).lightness() - background) > 80 ? 1 : 0;
            }
        }
        return ink >= 10;
    }
};

TEST_F(SmallScreenEndToEndTest, FormsStayOnTheScreenAndTheFooterInReach) {
    const QRect icon = launchAndSignIn();
    ASSERT_FALSE(HasFailure());
    const QRect main = waitForPanel(mainSize(icon));
    ASSERT_FALSE(main.isEmpty()) << "the signed-in content did not show";
    EXPECT_LE(main.bottom(), 767);

    // The preferences' overlay form (850 high) keeps its width and takes the screen's height: the
    // version line at its foot is in sight, and the wheel scrolls only the sections, so that Back stays
    // where it was.
    ASSERT_NO_FATAL_FAILURE(chooseFromTrayMenu(icon, 4));
    const QRect overlay = waitForOverlayPanel(icon);
    ASSERT_FALSE(overlay.isEmpty()) << "the preferences did not open 500 wide on the screen";
    QThread::msleep(400); // the fade-in
    m_desktop->screenshot(QStringLiteral("preferences"));
    EXPECT_LE(overlay.bottom(), 767);
    EXPECT_TRUE(hasText(QRect(overlay.right() - 140, overlay.bottom() - 30, 124, 24)))
        << "no version line at the foot of the preferences";
    for (const QPoint over : {QPoint(250, 30), QPoint(250, 300), QPoint(250, overlay.height() - 20)}) {
        ASSERT_TRUE(m_desktop->click(overlay.topLeft() + over, 5)); // the wheel, a notch down
        ASSERT_TRUE(m_desktop->click(overlay.topLeft() + over, 5));
    }
    QThread::msleep(200);
    m_desktop->screenshot(QStringLiteral("preferences-wheel"));
    ASSERT_TRUE(m_desktop->click(overlay.topLeft() + QPoint(40, 27))); // Back
    ASSERT_FALSE(waitForPanel(mainSize(icon)).isEmpty()) << "Back was not where it was after the wheel";

    // The stock overview of a result row: the same form; the wheel over the table leaves Back and the
    // product where they are.
    const QRect searched = waitForPanel(mainSize(icon));
    ASSERT_TRUE(m_desktop->click(searched.topLeft() + QPoint(150, 70))); // the search field
    ASSERT_TRUE(
        m_desktop->key({QStringLiteral("i"), QStringLiteral("p"), QStringLiteral("h"), QStringLiteral("o"),
                        QStringLiteral("n"), QStringLiteral("e"), QStringLiteral("Return")}));
    ASSERT_TRUE(waitForOutput(QStringLiteral("Fetched "))) << "the search did not run";
    QThread::msleep(500);
    ASSERT_TRUE(m_desktop->click(QPoint(searched.left() + 560, searched.bottom() - 64))); // a stock figure
    const QRect overview = waitForOverlayPanel(icon);
    ASSERT_FALSE(overview.isEmpty()) << "the stock overview did not open 500 wide on the screen";
    QThread::msleep(400);
    EXPECT_TRUE(hasText(QRect(overview.left() + 15, overview.top() + 50, 300, 30))) << "no product name";
    for (int notch = 0; notch < 4; ++notch) {
        ASSERT_TRUE(m_desktop->click(overview.topLeft() + QPoint(250, 400), 5));
    }
    QThread::msleep(200);
    m_desktop->screenshot(QStringLiteral("stock-overview-wheel"));
    EXPECT_TRUE(hasText(QRect(overview.left() + 15, overview.top() + 50, 300, 30)))
        << "the product left its place under the wheel";
    ASSERT_TRUE(m_desktop->click(overview.topLeft() + QPoint(40, 27))); // Back
    ASSERT_FALSE(waitForPanel(mainSize(icon)).isEmpty()) << "Back was not where it was after the wheel";

    // The user makes the panel as small as it goes: the gear at the footer's right end still opens its
    // menu.
    const std::optional<Desktop::Window> shown = m_desktop->panel();
    ASSERT_TRUE(shown.has_value());
    ASSERT_TRUE(m_desktop
                    ->run(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), shown->id,
                                                      QStringLiteral("600"), QStringLiteral("550")})
                    .has_value());
    const QRect small = waitForPanel(QSize(600, 550));
    ASSERT_FALSE(small.isEmpty());
    QThread::msleep(300);
    m_desktop->screenshot(QStringLiteral("least-size"));
    ASSERT_TRUE(m_desktop->click(QPoint(small.right() - 16 - 15, small.bottom() - 17)));
    EXPECT_TRUE(Desktop::waitUntil([&] {
        return !m_desktop->windows(QStringLiteral("^Tivora menu$")).empty();
    })) << "the footer's gear is out of reach";
    m_desktop->screenshot(QStringLiteral("gear-menu"));
    ASSERT_TRUE(m_desktop->key({QStringLiteral("Escape")}));
    ASSERT_TRUE(
        Desktop::waitUntil([&] { return m_desktop->windows(QStringLiteral("^Tivora menu$")).empty(); }));

    // The help button at the footer's left end opens its popover above itself, whole on the screen.
    const std::size_t before = m_desktop->windowsOfClass(QStringLiteral("tivora")).size();
    const QPoint helpButton(small.left() + 16 + 15, small.bottom() - 17);
    ASSERT_TRUE(m_desktop->click(helpButton));
    std::optional<Desktop::Window> help;
    ASSERT_TRUE(Desktop::waitUntil([&] {
        for (const Desktop::Window& window : m_desktop->windowsOfClass(QStringLiteral("tivora"))) {
            if (window.geometry.width() >= 380 && window.geometry.width() < 420 &&
                window.geometry.height() > 200) {
                help = window;
            }
        }
        return help.has_value() && m_desktop->windowsOfClass(QStringLiteral("tivora")).size() > before;
    })) << "the help popover did not open";
    QThread::msleep(200);
    m_desktop->screenshot(QStringLiteral("help-popover"));
    EXPECT_LT(help->geometry.bottom(), helpButton.y() - 8) << qPrintable(rectText(help->geometry));
    EXPECT_GE(help->geometry.top(), 0);
    ASSERT_TRUE(m_desktop->key({QStringLiteral("Escape")}));

    EXPECT_EQ(Desktop::terminate(m_app), 0);
    UserDefaults settings(m_desktop->settingsFilePath());
    EXPECT_EQ(settings.string(QStringLiteral("MainContentWindowSize")), QStringLiteral("{600, 550}"));
}

// The panel's foot at the screen's foot: resting on the stock figure of each of the last rows opens its
// popover, above the row (there is no room below it), whole on the screen, and it stays while the
// pointer rests there.
TEST_F(SmallScreenEndToEndTest, TheLastRowsOpenTheirStockPopoverAbove) {
    const QRect icon = launchAndSignIn();
    ASSERT_FALSE(HasFailure());
    const QRect panel = waitForPanel(mainSize(icon));
    ASSERT_FALSE(panel.isEmpty()) << "the signed-in content did not show";
    ASSERT_EQ(panel.bottom(), 767);
    ASSERT_TRUE(m_desktop->click(panel.topLeft() + QPoint(150, 70))); // the search field
    ASSERT_TRUE(
        m_desktop->key({QStringLiteral("i"), QStringLiteral("p"), QStringLiteral("h"), QStringLiteral("o"),
                        QStringLiteral("n"), QStringLiteral("e"), QStringLiteral("Return")}));
    ASSERT_TRUE(waitForOutput(QStringLiteral("Fetched "))) << "the search did not run";
    QThread::msleep(500);

    // The popover: the program's window beside the panel and the tray icon.
    const auto popover = [&]() -> std::optional<Desktop::Window> {
        for (const Desktop::Window& window : m_desktop->windowsOfClass(QStringLiteral("tivora"))) {
            if (window.geometry != panel && window.geometry.height() > 100 &&
                window.geometry.width() < panel.width()) {
                return window;
            }
        }
        return std::nullopt;
    };
    // The stock figures of the last two rows, 64 and 88 pixels above the foot (the footer lies below
    // them).
    for (const int up : {64, 88}) {
        SCOPED_TRACE(up);
        const QPoint figure(panel.left() + 560, panel.bottom() - up);
        ASSERT_TRUE(m_desktop->moveTo(figure));
        std::optional<Desktop::Window> shown;
        ASSERT_TRUE(Desktop::waitUntil([&] { return (shown = popover()).has_value(); }, 5s))
            << "no stock popover opened";
        // Still there once it has its lines.
        QThread::msleep(1000);
        shown = popover();
        ASSERT_TRUE(shown.has_value()) << "the stock popover closed while the pointer rested on the figure";
        m_desktop->screenshot(QStringLiteral("stock-popover-%1").arg(up));
        EXPECT_LT(shown->geometry.bottom(), figure.y()) << qPrintable(rectText(shown->geometry));
        EXPECT_GE(shown->geometry.top(), 0);
        EXPECT_LE(shown->geometry.bottom(), 767);
        ASSERT_TRUE(m_desktop->moveTo(panel.topLeft() + QPoint(300, 200)));
        EXPECT_TRUE(Desktop::waitUntil([&] { return !popover().has_value(); }))
            << "the popover did not close when the pointer left";
    }
}

// A laptop's 1366 × 768 at 125 %: about 1093 × 614 points, and 579 under the tray icon, less than the
// overlays' 850. The preferences and the stock overview take that height at their width of 500 points
// (625 pixels), with no scroll bar of the panel's own: the version line at the foot is in sight, and the
// wheel over the header, the content or the footer leaves Back where it is.
class ScaledSmallScreenEndToEndTest : public SmallScreenEndToEndTest {
protected:
    static constexpr qreal scale = 1.25;
    Desktop::Options desktopOptions() const override {
        Desktop::Options options = SmallScreenEndToEndTest::desktopOptions();
        options.environment = {QStringLiteral("QT_SCALE_FACTOR=1.25")};
        return options;
    }
    // A spot given in points of the panel at `panel`, in the screen's pixels.
    static QPoint at(const QRect& panel, QPoint points) {
        return panel.topLeft() + QPoint(qRound(points.x() * scale), qRound(points.y() * scale));
    }
    static int pixels(int points) { return qRound(points * scale); }
    QRect waitForWidth(int points) {
        return waitForPanelWhere([&](const QRect& geometry) {
            return std::abs(geometry.width() - pixels(points)) <= 1 && geometry.bottom() <= 767;
        });
    }
    // Turns the wheel two notches down over each spot, then presses Back (at its place before the wheel)
    // and waits for the signed-in form.
    void wheelThenBack(const QRect& overlay, std::initializer_list<QPoint> spots, const QString& step) {
        for (const QPoint over : spots) {
            ASSERT_TRUE(m_desktop->click(at(overlay, over), 5));
            ASSERT_TRUE(m_desktop->click(at(overlay, over), 5));
        }
        QThread::msleep(200);
        m_desktop->screenshot(step);
        ASSERT_TRUE(m_desktop->click(at(overlay, QPoint(40, 27)))); // Back
        EXPECT_FALSE(waitForWidth(600).isEmpty()) << "Back was not where it was after the wheel";
    }
};

TEST_F(ScaledSmallScreenEndToEndTest, TheOverlaysTakeTheScreensHeightAtTheirWidth) {
    launchApp();
    const QRect icon = trayIcon();
    ASSERT_FALSE(icon.isEmpty());
    const QRect login = waitForWidth(500);
    ASSERT_FALSE(login.isEmpty()) << "the sign-in form did not show";
    ASSERT_NO_FATAL_FAILURE(signIn(login));
    const QRect main = waitForWidth(600);
    ASSERT_FALSE(main.isEmpty()) << "the signed-in content did not show";

    ASSERT_NO_FATAL_FAILURE(chooseFromTrayMenu(icon, 4)); // Preferences...
    const QRect preferences = waitForWidth(500);
    ASSERT_FALSE(preferences.isEmpty())
        << "the preferences did not open 625 pixels wide on the screen; the panel is at "
        << qPrintable(rectText(m_desktop->panel() ? m_desktop->panel()->geometry : QRect()));
    QThread::msleep(400); // the fade-in
    m_desktop->screenshot(QStringLiteral("preferences"));
    EXPECT_GE(preferences.bottom(), 767 - 1) << "the preferences do not take the screen's height";
    EXPECT_TRUE(hasText(
        QRect(preferences.right() - pixels(140), preferences.bottom() - pixels(30), pixels(124), pixels(24))))
        << "no version line at the foot of the preferences";
    const int foot = qRound(preferences.height() / scale) - 16;
    ASSERT_NO_FATAL_FAILURE(wheelThenBack(preferences, {QPoint(250, 30), QPoint(250, 300), QPoint(250, foot)},
                                          QStringLiteral("preferences-wheel")));

    const QRect searched = waitForWidth(600);
    ASSERT_TRUE(m_desktop->click(at(searched, QPoint(150, 70)))); // the search field
    ASSERT_TRUE(
        m_desktop->key({QStringLiteral("i"), QStringLiteral("p"), QStringLiteral("h"), QStringLiteral("o"),
                        QStringLiteral("n"), QStringLiteral("e"), QStringLiteral("Return")}));
    ASSERT_TRUE(waitForOutput(QStringLiteral("Fetched "))) << "the search did not run";
    QThread::msleep(500);
    ASSERT_TRUE(m_desktop->click(QPoint(searched.left() + pixels(560), searched.bottom() - pixels(64))));
    const QRect overview = waitForWidth(500);
    ASSERT_FALSE(overview.isEmpty()) << "the stock overview did not open 625 pixels wide on the screen";
    QThread::msleep(400);
    m_desktop->screenshot(QStringLiteral("stock-overview"));
    const QRect product(at(overview, QPoint(15, 50)), QSize(pixels(300), pixels(30)));
    EXPECT_TRUE(hasText(product)) << "no product name";
    ASSERT_NO_FATAL_FAILURE(
        wheelThenBack(overview, {QPoint(250, 60), QPoint(250, 400)}, QStringLiteral("stock-overview-wheel")));
}

// Without a tray host the program says how to reach the panel; when a tray host comes, the icon moves
// into it and the program says so.
class TraylessDesktopEndToEndTest : public DesktopEndToEndTest {
protected:
    Desktop::Options desktopOptions() const override {
        Desktop::Options options;
        options.trayHost = false;
        return options;
    }
};

TEST_F(TraylessDesktopEndToEndTest, AMissingTrayIsLoggedAndALaterOneIsUsed) {
    launchApp();
    EXPECT_TRUE(waitForOutput(QStringLiteral("[Tray] No system tray on this desktop")));
    EXPECT_TRUE(m_output.contains(QStringLiteral("tivoraapp://showWindow")));
    EXPECT_FALSE(waitForPanel(QSize(500, 550)).isEmpty()) << "the panel did not show once at launch";
    m_desktop->screenshot(QStringLiteral("no-tray"));

    ASSERT_TRUE(m_desktop->startTrayHost()) << qPrintable(m_desktop->error());
    EXPECT_TRUE(waitForOutput(QStringLiteral("[Tray] A system tray appeared")));
    EXPECT_FALSE(trayIcon().isEmpty()) << "the icon did not move into the new tray";
    m_desktop->screenshot(QStringLiteral("tray-appeared"));

    m_desktop->stopTrayHost();
    EXPECT_TRUE(waitForOutput(QStringLiteral("[Tray] The system tray went away")));
    EXPECT_EQ(m_output.count(QStringLiteral("[Tray] ")), 3);
}

} // namespace
} // namespace tivora::test
