#include "e2e/EndToEndFixture.h"
#include "platform/UserDefaults.h"
#include "settings/UserSettings.h"

#include <QMargins>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace tivora::test {
namespace {

using namespace std::chrono_literals;

// The panel's windows as a user meets them on a desktop without a window manager: the sign-in window,
// the panel's edges, and the hot key of whoever is signed in.
class PanelWindowsEndToEndTest : public EndToEndFixture {
protected:
    // The window that has the keyboard, as xdotool names it.
    std::optional<QString> focusedWindow() const {
        return m_desktop->run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    }

    std::vector<Desktop::Window> signInSheets() const {
        return m_desktop->windows(QStringLiteral("^Tivora sign-in$"));
    }

    std::optional<Desktop::Window> waitForWindow(const QString& title) const {
        std::optional<Desktop::Window> window;
        Desktop::waitUntil([&] {
            const std::vector<Desktop::Window> found = m_desktop->windows(title);
            window = found.empty() ? std::nullopt : std::optional(found.front());
            return window.has_value();
        });
        return window;
    }

    // Whether the shown panel (whatever native window it has now) has the keyboard, waiting for it.
    bool panelGetsTheKeyboard() const {
        return Desktop::waitUntil([&] {
            const std::optional<Desktop::Window> panel = m_desktop->panel();
            return panel.has_value() && focusedWindow() == panel->id;
        });
    }

    // A later launch of the program with `link`, as the desktop starts it for one: it hands the link over
    // and ends.
    bool openLink(const QString& link) {
        QProcess* later = m_desktop->launch(QStringLiteral(TIVORA_APP_PATH), {link});
        return later->waitForFinished(20'000) && later->exitCode() == 0;
    }

    // About from the tray menu: it opens with the keyboard and hides the panel. Its window, or none.
    std::optional<Desktop::Window> openAbout(const QRect& icon) {
        chooseFromTrayMenu(icon, 1);
        const std::optional<Desktop::Window> about = waitForWindow(QStringLiteral("^About Tivora$"));
        EXPECT_TRUE(about.has_value()) << "About did not open";
        EXPECT_TRUE(waitForPanelHidden()) << "About did not hide the panel";
        return about;
    }
    bool aboutClosed() const {
        return Desktop::waitUntil(
            [&] { return m_desktop->windows(QStringLiteral("^About Tivora$")).empty(); });
    }

    int searchesSoFar() { return readOutput().count(QStringLiteral("Fetched ")); }
};

// Another X client on the desktop: it moves the keyboard, asks windows to close (as a pager or a task
// bar does: the window's WM_DELETE_WINDOW) and reads where the keyboard is.
class OtherClient {
public:
    explicit OtherClient(const Desktop& desktop)
        : m_connection(xcb_connect(
              desktop.environment().value(QStringLiteral("DISPLAY")).toLocal8Bit().constData(), nullptr)) {}
    ~OtherClient() { xcb_disconnect(m_connection); }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root; }
    // The window that has the keyboard, or PointerRoot or None.
    xcb_window_t focus() const {
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
        const xcb_window_t focus =
            reply != nullptr ? reply->focus : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
        std::free(reply);
        return focus;
    }
    void setFocus(xcb_window_t window) {
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
        (void)focus();
    }
    void askToClose(const QString& window) {
        xcb_client_message_event_t message;
        std::memset(&message, 0, sizeof(message));
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window.toUInt();
        message.type = atom("WM_PROTOCOLS");
        message.data.data32[0] = atom("WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        (void)focus();
    }

private:
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection,
            xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    xcb_connection_t* m_connection;
};

// The same windows on each desktop: the bare X server and one with a window manager, which places,
// decorates and focuses windows itself.
using PanelWindowsOnEveryDesktopTest = OnEveryDesktop<PanelWindowsEndToEndTest>;
INSTANTIATE_TEST_SUITE_P(Desktops, PanelWindowsOnEveryDesktopTest, everyDesktop, desktopName);

// The sign-in window opens in the middle of the screen with the keyboard. A later launch shows the panel
// again while it is open: the sign-in goes on, and its window comes forward again. Escape ends it, and
// the panel's button is back to start another.
TEST_P(PanelWindowsOnEveryDesktopTest, SignInWindowIsCentredAndEscapeCancelsIt) {
    launchApp();
    const QRect icon = trayIcon();
    ASSERT_FALSE(icon.isEmpty());
    const QRect login = underIcon(icon, QSize(500, 550));
    ASSERT_TRUE(waitForPanelAt(login));

    const std::optional<Desktop::Window> sheet = m_desktop->openSignInSheet(login);
    ASSERT_TRUE(sheet.has_value()) << qPrintable(m_desktop->error());
    const QPoint screenCentre(m_desktop->screenSize().width() / 2, m_desktop->screenSize().height() / 2);
    EXPECT_LE((sheet->geometry.center() - screenCentre).manhattanLength(), 2)
        << "the sign-in window is at " << qPrintable(rectText(sheet->geometry));
    EXPECT_TRUE(Desktop::waitUntil([&] { return focusedWindow() == sheet->id; }))
        << "the sign-in window did not take the keyboard";

    // A second launch hands over to this one, which shows the panel.
    QProcess* second = m_desktop->launch(QStringLiteral(TIVORA_APP_PATH));
    ASSERT_TRUE(second->waitForFinished(20'000));
    ASSERT_TRUE(waitForOutput(QStringLiteral("Login view is showing - refreshing content")));
    EXPECT_TRUE(Desktop::waitUntil([&] { return focusedWindow() == sheet->id; }))
        << "the sign-in window did not come forward again";
    const std::vector<Desktop::Window> still = signInSheets();
    ASSERT_EQ(still.size(), 1u);
    EXPECT_EQ(still.front().id, sheet->id) << "the sign-in was replaced";
    QThread::msleep(300);
    m_desktop->screenshot(QStringLiteral("sign-in-after-second-launch"));

    // Escape, with no click into the window first.
    ASSERT_TRUE(m_desktop->key({QStringLiteral("Escape")}));
    ASSERT_TRUE(Desktop::waitUntil([&] { return signInSheets().empty(); }))
        << "Escape did not close the sign-in window";
    QThread::msleep(300);
    m_desktop->screenshot(QStringLiteral("cancelled"));
    const std::optional<Desktop::Window> shown = m_desktop->panel();
    ASSERT_TRUE(shown.has_value());
    // The keyboard is back in the panel, where no window manager hands it on.
    EXPECT_TRUE(Desktop::waitUntil([&] { return focusedWindow() == shown->id; }))
        << "the panel did not get the keyboard back";

    // The panel left "Authenticating…", and the keys reach it: Tab to its button and Space open the
    // sign-in again. (The X server may give the new sheet the old one's window id: that one has gone.)
    ASSERT_TRUE(m_desktop->key({QStringLiteral("Tab"), QStringLiteral("space")}));
    EXPECT_TRUE(Desktop::waitUntil([&] { return !signInSheets().empty(); }, 30s))
        << "the keys after Escape did not reach the panel";
}

// The keyboard comes back to the panel from a cancelled sign-in however often the panel went away and
// came back before (About hides it; Qt gives the panel a new native window when it shows again), on a
// desktop without a window manager.
TEST_P(PanelWindowsOnEveryDesktopTest, TheCancelledSignInGivesThePanelTheKeyboardAfterAboutAndLinks) {
    const QRect icon = launchAndSignIn();
    ASSERT_FALSE(HasFailure());
    ASSERT_FALSE(waitForPanel(mainSize(icon)).isEmpty()) << "the signed-in content did not show";

    // About from the tray menu, and Escape in it.
    const std::optional<Desktop::Window> about = openAbout(icon);
    ASSERT_TRUE(about.has_value());
    ASSERT_TRUE(Desktop::waitUntil([&] { return focusedWindow() == about->id; }))
        << "About did not take the keyboard";
    ASSERT_TRUE(m_desktop->key({QStringLiteral("Escape")}));
    ASSERT_TRUE(aboutClosed()) << "Escape did not close About";

    // The links hide the panel and show it again.
    ASSERT_TRUE(openLink(QStringLiteral("tivoraapp://closeWindow")));
    ASSERT_TRUE(waitForOutput(QStringLiteral("Closing window via URL scheme")));
    ASSERT_TRUE(openLink(QStringLiteral("tivoraapp://showWindow")));
    ASSERT_FALSE(waitForPanel(mainSize(icon)).isEmpty()) << "the link did not show the panel";
    m_desktop->screenshot(QStringLiteral("shown-by-link"));

    // Sign Out from the tray menu; the user gives the sign-in panel the keyboard with a click on it.
    ASSERT_NO_FATAL_FAILURE(chooseFromTrayMenu(icon, 3));
    const QRect login = underIcon(icon, QSize(500, 550));
    ASSERT_TRUE(waitForPanelAt(login)) << "the sign-in panel did not show";
    ASSERT_TRUE(m_desktop->click(login.topLeft() + QPoint(40, 40)));
    ASSERT_TRUE(panelGetsTheKeyboard()) << "a click did not give the sign-in panel the keyboard";

    // Twice: the sign-in window by the panel's button, Escape in it, and the keyboard is the panel's; the
    // first by a click, the second by the keys.
    std::optional<Desktop::Window> sheet = m_desktop->openSignInSheet(login);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(sheet.has_value()) << qPrintable(m_desktop->error());
        ASSERT_TRUE(Desktop::waitUntil([&] { return focusedWindow() == sheet->id; }))
            << "the sign-in window did not take the keyboard";
        ASSERT_TRUE(m_desktop->key({QStringLiteral("Escape")}));
        ASSERT_TRUE(Desktop::waitUntil([&] { return signInSheets().empty(); }))
            << "Escape did not close the sign-in window";
        m_desktop->screenshot(QStringLiteral("sign-in-cancelled"));
        EXPECT_TRUE(panelGetsTheKeyboard())
            << "the keyboard is on " << qPrintable(focusedWindow().value_or(QStringLiteral("nothing")))
            << ", not on the panel";

        // The keys reach the panel: Tab to its button and Space open the sign-in again. The second
        // time, the button had the keyboard when the sign-in began and has it again: Space alone.
        const QStringList keys = round == 1 ? QStringList{QStringLiteral("Tab"), QStringLiteral("space")}
                                            : QStringList{QStringLiteral("space")};
        ASSERT_TRUE(m_desktop->key(keys));
        ASSERT_TRUE(Desktop::waitUntil([&] { return !signInSheets().empty(); }, 30s))
            << "the keys after Escape did not reach the panel";
        sheet = waitForWindow(QStringLiteral("^Tivora sign-in$"));
        ASSERT_TRUE(sheet.has_value() && m_desktop->waitForSignInPage(*sheet));
    }
}

// With About and the panel both shown and the panel holding the keyboard, one click on About's Close
// button closes it, and the keyboard is the panel's again: typing lands in its search field. (Without a
// window manager the press gives About the keyboard a moment before the program hears of it.)
TEST_P(PanelWindowsOnEveryDesktopTest, ClosingAboutByItsButtonGivesThePanelTheKeyboardBack) {
    const QRect icon = launchAndSignIn();
    ASSERT_FALSE(HasFailure());
    ASSERT_FALSE(waitForPanel(mainSize(icon)).isEmpty()) << "the signed-in content did not show";

    const std::optional<Desktop::Window> about = openAbout(icon);
    ASSERT_TRUE(about.has_value());
    // The tray icon brings the panel back beside About, with the keyboard.
    laterClick();
    ASSERT_TRUE(m_desktop->click(icon.center()));
    ASSERT_FALSE(waitForPanel(mainSize(icon)).isEmpty()) << "the tray icon did not show the panel";
    ASSERT_TRUE(panelGetsTheKeyboard()) << "the panel shown by the tray icon did not take the keyboard";
    ASSERT_FALSE(m_desktop->windows(QStringLiteral("^About Tivora$")).empty()) << "About went away";
    m_desktop->screenshot(QStringLiteral("about-and-panel"));

    // Close, in the middle of About's foot.
    ASSERT_TRUE(m_desktop->click(about->geometry.topLeft() + QPoint(about->geometry.width() / 2, 403)));
    ASSERT_TRUE(aboutClosed()) << "a click on Close did not close About";
    QThread::msleep(300);
    m_desktop->screenshot(QStringLiteral("about-closed"));
    EXPECT_TRUE(panelGetsTheKeyboard())
        << "the keyboard is on " << qPrintable(focusedWindow().value_or(QStringLiteral("nothing")))
        << ", not on the panel";

    const int before = searchesSoFar();
    ASSERT_TRUE(m_desktop->key({QStringLiteral("i"), QStringLiteral("p"), QStringLiteral("a"),
                                QStringLiteral("d"), QStringLiteral("Return")}));
    EXPECT_TRUE(Desktop::waitUntil([&] { return searchesSoFar() > before; }))
        << "typing after About's Close went nowhere";
    m_desktop->screenshot(QStringLiteral("typed"));
}

// About closed by another program's request while the keyboard is not on it, beside the panel, leaves
// the keyboard where it is, also where it is on no window of its own: fallen to the root window, or on
// PointerRoot (whatever window the pointer is over).
TEST_F(PanelWindowsEndToEndTest, AboutClosedWithoutTheKeyboardLeavesItWhereItIs) {
    const QRect icon = launchAndSignIn();
    ASSERT_FALSE(HasFailure());
    ASSERT_FALSE(waitForPanel(mainSize(icon)).isEmpty()) << "the signed-in content did not show";
    OtherClient other(*m_desktop);

    for (const xcb_window_t keyboard : {other.root(), xcb_window_t(XCB_INPUT_FOCUS_POINTER_ROOT)}) {
        SCOPED_TRACE(keyboard == other.root() ? "the root window" : "PointerRoot");
        const std::optional<Desktop::Window> about = openAbout(icon);
        ASSERT_TRUE(about.has_value());
        laterClick();
        ASSERT_TRUE(m_desktop->click(icon.center()));
        ASSERT_FALSE(waitForPanel(mainSize(icon)).isEmpty()) << "the tray icon did not show the panel";
        ASSERT_TRUE(panelGetsTheKeyboard()) << "the panel shown by the tray icon did not take the keyboard";

        other.setFocus(keyboard);
        ASSERT_EQ(other.focus(), keyboard);
        // The user's pointer goes on to another window: the program hears of it leaving the tray icon,
        // later than the keyboard moved.
        ASSERT_TRUE(m_desktop->moveTo(QPoint(200, m_desktop->screenSize().height() - 100)));
        QThread::msleep(300);
        other.askToClose(about->id);
        ASSERT_TRUE(aboutClosed()) << "About did not close when asked to";
        QThread::msleep(500);
        m_desktop->screenshot(QStringLiteral("about-closed"));
        EXPECT_EQ(other.focus(), keyboard) << "the keyboard moved to window " << other.focus();
    }
}

// A press at the panel's border drags that edge: out to the screen's edge at most, down to the least
// size, while the opposite edges stay.
TEST_P(PanelWindowsOnEveryDesktopTest, EdgeDragResizesThePanel) {
    const QRect icon = launchAndSignIn();
    ASSERT_FALSE(HasFailure());
    const QRect start = waitForPanel(mainSize(icon));
    ASSERT_FALSE(start.isEmpty()) << "the signed-in content did not show";
    const int middle = start.center().y();

    // The left edge, 150 pixels out.
    ASSERT_TRUE(m_desktop->drag(QPoint(start.left() + 1, middle), QPoint(start.left() + 1 - 150, middle)));
    QRect seen;
    const QRect wider(start.left() - 150, start.top(), start.width() + 150, start.height());
    ASSERT_TRUE(waitForPanelAt(wider, &seen)) << "after the left edge: " << qPrintable(rectText(seen));
    m_desktop->screenshot(QStringLiteral("left-edge"));

    // The bottom edge, 120 up; then far down, where the screen ends it.
    ASSERT_TRUE(m_desktop->drag(QPoint(wider.center().x(), wider.bottom() - 1),
                                QPoint(wider.center().x(), wider.bottom() - 121)));
    const QRect lower = wider.adjusted(0, 0, 0, -120);
    ASSERT_TRUE(waitForPanelAt(lower, &seen)) << "after the bottom edge: " << qPrintable(rectText(seen));
    ASSERT_TRUE(m_desktop->drag(QPoint(lower.center().x(), lower.bottom() - 1),
                                QPoint(lower.center().x(), lower.bottom() + 400)));
    ASSERT_TRUE(waitForPanelAt(wider, &seen)) << "past the screen's bottom: " << qPrintable(rectText(seen));

    // The grip in the bottom right corner (the corner itself is rounded off) far out: the right edge
    // stops at the screen's edge.
    ASSERT_TRUE(m_desktop->drag(QPoint(wider.right() - 6, wider.bottom() - 6),
                                QPoint(wider.right() + 300, wider.bottom() + 300)));
    const QRect widest(wider.topLeft(), QPoint(m_desktop->screenSize().width() - 1, wider.bottom()));
    ASSERT_TRUE(waitForPanelAt(widest, &seen)) << "past the screen's edge: " << qPrintable(rectText(seen));
    m_desktop->screenshot(QStringLiteral("resized"));
}

// A desktop with a window manager, which keeps the sign-in window above the window it belongs to.
class PanelWindowsUnderWindowManagerTest : public PanelWindowsEndToEndTest {
protected:
    Desktop::Options desktopOptions() const override {
        Desktop::Options options;
        options.windowManager = true;
        return options;
    }

    // The client windows from the bottom of the stack to the top, as the window manager lists them.
    QStringList stackingOrder() const {
        const std::optional<QString> list = m_desktop->run(
            QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
        QStringList ids;
        if (!list) {
            return ids;
        }
        static const QRegularExpression id(QStringLiteral("0x[0-9a-f]+"));
        for (QRegularExpressionMatchIterator it = id.globalMatch(*list); it.hasNext();) {
            ids << QString::number(it.next().captured().toULongLong(nullptr, 16));
        }
        return ids;
    }
};

// While the sign-in window is open, About hides the panel and takes the keyboard, and the tray icon
// shows the panel again, in a new native window (Qt makes one after the stays-on-top flag changed). The
// sign-in window stays above the panel it belongs to, and once it is cancelled the keyboard is the
// panel's.
TEST_F(PanelWindowsUnderWindowManagerTest, TheSignInWindowStaysAboveThePanelInItsNewWindow) {
    launchApp();
    const QRect icon = trayIcon();
    ASSERT_FALSE(icon.isEmpty());
    const QRect login = underIcon(icon, QSize(500, 550));
    ASSERT_TRUE(waitForPanelAt(login));
    const QString firstPanel = m_desktop->panel()->id;
    const std::optional<Desktop::Window> sheet = m_desktop->openSignInSheet(login);
    ASSERT_TRUE(sheet.has_value()) << qPrintable(m_desktop->error());

    ASSERT_TRUE(openAbout(icon).has_value());
    ASSERT_TRUE(m_desktop->key({QStringLiteral("Escape")}));
    ASSERT_TRUE(aboutClosed()) << "Escape did not close About";
    laterClick();
    ASSERT_TRUE(m_desktop->click(icon.center()));
    ASSERT_TRUE(waitForPanelAt(login)) << "the tray icon did not show the panel under it";
    const QString panel = m_desktop->panel()->id;
    ASSERT_NE(panel, firstPanel) << "the panel kept its native window: nothing here is tested";
    QStringList stack;
    const bool sheetAbove = Desktop::waitUntil([&] {
        stack = stackingOrder();
        return stack.contains(panel) && stack.indexOf(sheet->id) > stack.indexOf(panel);
    });
    m_desktop->screenshot(QStringLiteral("panel-in-a-new-window"));
    EXPECT_TRUE(sheetAbove) << "the panel covers the sign-in window: "
                            << qPrintable(stack.join(QLatin1Char(' '))) << " (the sign-in window "
                            << qPrintable(sheet->id) << ", the panel " << qPrintable(panel) << ")";

    // The user turns to the sign-in window with a click on its page, and cancels it with Escape.
    ASSERT_TRUE(m_desktop->click(sheet->geometry.topLeft() + QPoint(sheet->geometry.width() / 2, 400)));
    ASSERT_TRUE(Desktop::waitUntil([&] { return focusedWindow() == sheet->id; }));
    ASSERT_TRUE(m_desktop->key({QStringLiteral("Escape")}));
    ASSERT_TRUE(Desktop::waitUntil([&] { return signInSheets().empty(); }))
        << "Escape did not close the sign-in window";
    EXPECT_TRUE(panelGetsTheKeyboard())
        << "the keyboard is on " << qPrintable(focusedWindow().value_or(QStringLiteral("nothing")))
        << ", not on the panel";
    m_desktop->screenshot(QStringLiteral("sign-in-cancelled"));
}

// On a short screen scaled to 125 %, the window manager's title bar and borders around the sign-in window
// stay on the screen with it: its foot, with Cancel, is in sight, and a click on Cancel ends the sign-in.
class ScaledSignInUnderWindowManagerTest : public PanelWindowsUnderWindowManagerTest {
protected:
    Desktop::Options desktopOptions() const override {
        Desktop::Options options = PanelWindowsUnderWindowManagerTest::desktopOptions();
        options.screen = QSize(1366, 768);
        options.environment << QStringLiteral("QT_SCALE_FACTOR=1.25");
        return options;
    }

    // The window's frame around `window`: the extents its window manager publishes.
    std::optional<QMargins> frameExtents(const Desktop::Window& window) const {
        const std::optional<QString> text =
            m_desktop->run(QStringLiteral("xprop"),
                           {QStringLiteral("-id"), window.id, QStringLiteral("_NET_FRAME_EXTENTS")});
        static const QRegularExpression numbers(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"));
        const QRegularExpressionMatch match = numbers.match(text.value_or(QString()));
        if (!match.hasMatch()) {
            return std::nullopt;
        }
        return QMargins(match.captured(1).toInt(), match.captured(3).toInt(), match.captured(2).toInt(),
                        match.captured(4).toInt());
    }
};

TEST_F(ScaledSignInUnderWindowManagerTest, TheFramedSignInWindowStaysOnTheScreen) {
    launchApp();
    ASSERT_FALSE(trayIcon().isEmpty());
    std::optional<Desktop::Window> panel;
    ASSERT_TRUE(Desktop::waitUntil([&] { return (panel = m_desktop->panel()).has_value(); }));
    const std::optional<Desktop::Window> sheet = m_desktop->openSignInSheet(panel->geometry);
    ASSERT_TRUE(sheet.has_value()) << qPrintable(m_desktop->error());
    const QRect screen(QPoint(0, 0), m_desktop->screenSize());
    QRect frame;
    const bool onScreen = Desktop::waitUntil([&] {
        const std::vector<Desktop::Window> shown = signInSheets();
        const std::optional<QMargins> extents = shown.empty() ? std::nullopt : frameExtents(shown.front());
        frame = shown.empty() || !extents ? QRect() : shown.front().geometry.marginsAdded(*extents);
        return !frame.isEmpty() && screen.contains(frame);
    });
    m_desktop->screenshot(QStringLiteral("sign-in-window"));
    ASSERT_TRUE(onScreen) << "the framed sign-in window is at " << qPrintable(rectText(frame));

    // Cancel sits at the window's foot, at its right: a click there ends the sign-in.
    const QRect window = signInSheets().front().geometry;
    ASSERT_TRUE(m_desktop->click(window.bottomRight() - QPoint(60, 25)));
    EXPECT_TRUE(Desktop::waitUntil([&] { return signInSheets().empty(); }))
        << "a click on Cancel did not end the sign-in";
    m_desktop->screenshot(QStringLiteral("cancelled"));
}

// After a user switch the hot key is the new user's, the one their preferences show; the previous
// user's combination no longer reaches the program.
TEST_F(PanelWindowsEndToEndTest, AfterAUserSwitchTheHotKeyIsTheNewUsers) {
    {
        UserDefaults defaults(m_desktop->settingsFilePath());
        const auto store = [&defaults](const std::optional<QString>& userId, const QString& shortcut) {
            const auto settings = UserSettings::makeResetDefaults();
            settings->setGlobalShortcut(shortcut);
            defaults.setValue(UserSettings::storageKey(userId), QString::fromUtf8(*settings->encode()));
        };
        store(std::nullopt, QStringLiteral("⌃⌥S"));
        store(QStringLiteral("anna.berg@example.com"), QStringLiteral("⌃⇧Space"));
        store(QStringLiteral("olof.lind@example.com"), QStringLiteral("⌃⌥K"));
    }
    const QRect icon = launchAndSignIn();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(waitForOutput(QStringLiteral("Successfully registered hot key: ⌃⇧Space")));
    ASSERT_FALSE(waitForPanel(mainSize(icon)).isEmpty());

    // Sign Out from the tray menu: the sign-in panel hangs under the icon again.
    ASSERT_NO_FATAL_FAILURE(chooseFromTrayMenu(icon, 3));
    const QRect login = underIcon(icon, QSize(500, 550));
    QRect seen;
    ASSERT_TRUE(waitForPanelAt(login, &seen))
        << "the sign-in panel is not under the icon after the sign-out: " << qPrintable(rectText(seen));
    m_desktop->screenshot(QStringLiteral("signed-out"));

    // The second demo user signs in.
    ASSERT_NO_FATAL_FAILURE(signIn(login, 1));
    ASSERT_FALSE(waitForPanel(mainSize(icon)).isEmpty()) << "the signed-in content did not show";
    ASSERT_TRUE(waitForOutput(QStringLiteral("Successfully registered hot key: ⌃⌥K")));

    ASSERT_TRUE(m_desktop->key({QStringLiteral("ctrl+alt+k")}));
    ASSERT_TRUE(waitForPanelHidden()) << "the new user's hot key did not hide the panel";
    ASSERT_TRUE(m_desktop->key({QStringLiteral("ctrl+alt+k")}));
    ASSERT_FALSE(waitForPanel(mainSize(icon)).isEmpty()) << "the new user's hot key did not show the panel";

    // The previous user's combination does nothing any more.
    ASSERT_TRUE(m_desktop->key({QStringLiteral("ctrl+shift+space")}));
    QThread::msleep(1000);
    EXPECT_TRUE(m_desktop->panel().has_value()) << "the previous user's hot key still toggles the panel";
    m_desktop->screenshot(QStringLiteral("after-old-hot-key"));
}

} // namespace
} // namespace tivora::test
