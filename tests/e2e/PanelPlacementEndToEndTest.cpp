#include "e2e/EndToEndFixture.h"
#include "platform/UserDefaults.h"
#include "settings/UserSettings.h"
#include "support/DevBackend.h"

#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace tivora::test {
namespace {

using namespace std::chrono_literals;

// Where the panel opens, on the bare X server and on a desktop whose window manager places new windows
// itself (openbox, 1366 x 768, as on a small laptop).
class PanelPlacementEndToEndTest : public OnEveryDesktop<EndToEndFixture> {
protected:
    Desktop::Options desktopOptions() const override {
        Desktop::Options options = OnEveryDesktop::desktopOptions();
        options.screen = QSize(1366, 768);
        return options;
    }

    // ⌃⌥S as the hot key, signed in or not.
    void seedControlOptionS() {
        const auto settings = UserSettings::makeFreshGeneralDefaults();
        settings->setGlobalShortcut(QStringLiteral("⌃⌥S"));
        UserDefaults defaults(m_desktop->settingsFilePath());
        defaults.setValue(UserSettings::generalKey, QString::fromUtf8(*settings->encode()));
        settings->setUserId(DevBackend::email());
        defaults.setValue(settings->storageKey(), QString::fromUtf8(*settings->encode()));
    }

    // The panel shows at `geometry` and stays there: a window manager's own placement may put it back
    // elsewhere a moment after it was right.
    void expectPanelStaysAt(const QRect& geometry, const char* show) {
        QRect seen;
        bool placed = waitForPanelAt(geometry, &seen);
        if (placed) {
            QThread::msleep(700);
            const std::optional<Desktop::Window> panel = m_desktop->panel();
            seen = panel ? panel->geometry : QRect();
            placed = seen == geometry;
        }
        m_desktop->screenshot(QString::fromLatin1(show).replace(QLatin1Char(' '), QLatin1Char('-')));
        EXPECT_TRUE(placed) << "after " << show << " the panel is at " << qPrintable(rectText(seen))
                            << ", not under the icon at " << qPrintable(rectText(geometry));
    }

    // Under the window manager the shown panel is still the program's own: no title bar or border of
    // the manager's around it, and kept above other windows.
    void expectUndecoratedAndAbove(const char* show) {
        if (GetParam() != WindowManager::openbox) {
            return;
        }
        const std::optional<Desktop::Window> panel = m_desktop->panel();
        ASSERT_TRUE(panel.has_value());
        const auto property = [&](const char* name) {
            return m_desktop
                ->run(QStringLiteral("xprop"), {QStringLiteral("-id"), panel->id, QString::fromLatin1(name)})
                .value_or(QString());
        };
        const QString extents = property("_NET_FRAME_EXTENTS");
        EXPECT_TRUE(extents.endsWith(QStringLiteral("= 0, 0, 0, 0")))
            << "after " << show << " the window manager framed the panel: " << qPrintable(extents);
        const QString state = property("_NET_WM_STATE");
        EXPECT_TRUE(state.contains(QStringLiteral("_NET_WM_STATE_ABOVE")))
            << "after " << show << " the panel is not kept above: " << qPrintable(state);
    }

    bool openLink(const QString& link) {
        QProcess* later = m_desktop->launch(QStringLiteral(TIVORA_APP_PATH), {link});
        return later->waitForFinished(20'000) && later->exitCode() == 0;
    }
};

// Every way the panel comes onto the screen hangs it under the tray icon: the launch signed out (a few
// times: a window manager that places the panel before the program's move reaches it used to win about
// one launch in two), the tray icon (also after a drag), the hot key, the showWindow link, the sign-in,
// the sign-out, and the launch signed in.
TEST_P(PanelPlacementEndToEndTest, EveryShowHangsThePanelUnderTheIcon) {
    ASSERT_NO_FATAL_FAILURE(seedControlOptionS());
    QRect icon;
    for (int launch = 1; launch <= 3; ++launch) {
        SCOPED_TRACE(launch);
        if (m_app != nullptr) {
            ASSERT_EQ(Desktop::terminate(m_app), 0);
        }
        launchApp();
        icon = trayIcon();
        ASSERT_FALSE(icon.isEmpty()) << "the tray icon was not embedded";
        expectPanelStaysAt(underIcon(icon, QSize(500, 550)), "the launch signed out");
        expectUndecoratedAndAbove("the launch signed out");
    }
    const QRect login = underIcon(icon, QSize(500, 550));

    ASSERT_TRUE(m_desktop->click(icon.center()));
    ASSERT_TRUE(waitForPanelHidden());
    laterClick();
    ASSERT_TRUE(m_desktop->click(icon.center()));
    expectPanelStaysAt(login, "a tray click");

    // Dragged away by its background, hidden and shown again by the tray icon, a few times: openbox
    // takes the panel on in a frame at the screen's corner first, and the program used to take that for
    // the panel's place, its next resize sending it there (about one show in three after a drag).
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        const QPoint grip = login.topLeft() + QPoint(60, 60);
        ASSERT_TRUE(m_desktop->drag(grip, grip + QPoint(-300, 150)));
        ASSERT_FALSE(waitForPanelWhere([&](const QRect& geometry) {
                         return geometry.topLeft() == login.topLeft() + QPoint(-300, 150);
                     }).isEmpty())
            << "the drag did not move the panel";
        ASSERT_TRUE(m_desktop->click(icon.center()));
        ASSERT_TRUE(waitForPanelHidden());
        laterClick();
        ASSERT_TRUE(m_desktop->click(icon.center()));
        expectPanelStaysAt(login, "a drag and a tray click");
    }

    ASSERT_NO_FATAL_FAILURE(signIn(login));
    const QRect signedIn = underIcon(icon, mainSize(icon));
    expectPanelStaysAt(signedIn, "the sign-in");

    ASSERT_TRUE(m_desktop->key({QStringLiteral("ctrl+alt+s")}));
    ASSERT_TRUE(waitForPanelHidden()) << "the hot key did not hide the panel";
    ASSERT_TRUE(m_desktop->key({QStringLiteral("ctrl+alt+s")}));
    expectPanelStaysAt(signedIn, "the hot key");
    expectUndecoratedAndAbove("the hot key");

    ASSERT_TRUE(openLink(QStringLiteral("tivoraapp://closeWindow")));
    ASSERT_TRUE(waitForPanelHidden()) << "closeWindow did not hide the panel";
    ASSERT_TRUE(openLink(QStringLiteral("tivoraapp://showWindow")));
    expectPanelStaysAt(signedIn, "the showWindow link");

    ASSERT_EQ(Desktop::terminate(m_app), 0);
    launchApp();
    expectPanelStaysAt(signedIn, "the launch signed in");

    ASSERT_NO_FATAL_FAILURE(chooseFromTrayMenu(icon, 3));
    expectPanelStaysAt(login, "the sign-out");
}

INSTANTIATE_TEST_SUITE_P(Desktops, PanelPlacementEndToEndTest, everyDesktop, desktopName);

} // namespace
} // namespace tivora::test
