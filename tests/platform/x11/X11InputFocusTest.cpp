#include "platform/X11InputFocus.h"

#include "support/AsyncWait.h"

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>

using tivora::X11InputFocus;
using namespace std::chrono_literals;

namespace {

xcb_connection_t* applicationConnection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow() {
    return xcb_setup_roots_iterator(xcb_get_setup(applicationConnection())).data->root;
}

// Where the X server has the keyboard, asked through the program's own connection: after everything
// the program has sent before.
xcb_window_t focusedWindow() {
    xcb_connection_t* connection = applicationConnection();
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const xcb_window_t focus = reply != nullptr ? reply->focus : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
    std::free(reply);
    return focus;
}

// Gives `window` the keyboard as Qt does without a window manager, and waits until the server has it.
void focus(quint64 window) {
    xcb_set_input_focus(applicationConnection(), XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(window),
                        XCB_CURRENT_TIME);
    ASSERT_EQ(focusedWindow(), window);
}

// Shows `window` and waits until the server has mapped it.
bool showAndWait(QWindow& window) {
    window.show();
    for (int i = 0; i < 100 && !window.isExposed(); ++i) {
        tivora::test::spinEventLoop(50ms);
    }
    return window.isExposed();
}

std::unique_ptr<QWindow> shownWindow(const QRect& geometry) {
    auto window = std::make_unique<QWindow>();
    window->setGeometry(geometry);
    EXPECT_TRUE(showAndWait(*window));
    return window;
}

// Another program's window, which holds the keyboard.
class OtherProgramsWindow {
public:
    OtherProgramsWindow()
        : m_connection(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 600, 10, 100, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(m_connection, m_window);
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_PARENT, m_window, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    ~OtherProgramsWindow() { xcb_disconnect(m_connection); }
    OtherProgramsWindow(const OtherProgramsWindow&) = delete;
    OtherProgramsWindow& operator=(const OtherProgramsWindow&) = delete;
    xcb_window_t window() const { return m_window; }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_window = 0;
};

} // namespace

// A window of the program that closes had the keyboard when the server has it on the window, or has let
// it fall to the root window with the window's unmapping, whichever of the unmapping and the question
// reaches the server first; not when the keyboard is on another window of the program or of another one.
TEST(X11InputFocusTest, AClosingWindowHadTheKeyboardOnlyWhenTheServerGaveItToIt) {
    ASSERT_NE(applicationConnection(), nullptr);
    const std::unique_ptr<QWindow> panel = shownWindow(QRect(700, 40, 500, 550));
    const std::unique_ptr<QWindow> about = shownWindow(QRect(100, 100, 400, 500));

    // About has the keyboard: asked while it is shown, as it hides, and once the server has unmapped it.
    ASSERT_NO_FATAL_FAILURE(focus(about->winId()));
    EXPECT_TRUE(X11InputFocus::heldByClosingWindowWithoutWindowManager(about->winId()));
    about->hide();
    EXPECT_TRUE(X11InputFocus::heldByClosingWindowWithoutWindowManager(about->winId()));
    ASSERT_EQ(focusedWindow(), rootWindow());
    EXPECT_TRUE(X11InputFocus::heldByClosingWindowWithoutWindowManager(about->winId()));

    // The keyboard goes back to the panel, although the server's last change of the focus is later than
    // any time the program has seen.
    EXPECT_TRUE(X11InputFocus::giveWithoutWindowManager(panel->winId()));
    EXPECT_EQ(focusedWindow(), panel->winId());

    // The panel has the keyboard while About closes.
    ASSERT_TRUE(showAndWait(*about));
    ASSERT_NO_FATAL_FAILURE(focus(panel->winId()));
    about->hide();
    EXPECT_FALSE(X11InputFocus::heldByClosingWindowWithoutWindowManager(about->winId()));
    EXPECT_EQ(focusedWindow(), panel->winId());

    // Another program has it.
    ASSERT_TRUE(showAndWait(*about));
    const OtherProgramsWindow other;
    about->hide();
    EXPECT_FALSE(X11InputFocus::heldByClosingWindowWithoutWindowManager(about->winId()));
    EXPECT_EQ(focusedWindow(), other.window());
    // A hidden window is given nothing.
    EXPECT_FALSE(X11InputFocus::giveWithoutWindowManager(about->winId()));
}
