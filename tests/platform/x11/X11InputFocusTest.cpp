#include "platform/X11InputFocus.h"

#include "support/AsyncWait.h"

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>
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

// Another program's connection to the display: its windows, and its requests for the keyboard.
class OtherProgram {
public:
    OtherProgram()
        : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~OtherProgram() { xcb_disconnect(m_connection); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // A window of its own on the screen.
    xcb_window_t showWindow() {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, 600, 10, 100, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_map_window(m_connection, window);
        sync();
        return window;
    }
    // Puts the keyboard on `window` (or PointerRoot, or None) and waits until the server has done it.
    void focus(xcb_window_t window) {
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
        sync();
    }
    // Takes the selection by which a window manager announces itself.
    void actAsWindowManager() {
        const xcb_window_t owner = showWindow();
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, 5, "WM_S0"), nullptr);
        ASSERT_NE(atom, nullptr);
        xcb_set_selection_owner(m_connection, owner, atom->atom, XCB_CURRENT_TIME);
        std::free(atom);
        sync();
    }

private:
    void sync() {
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    xcb_connection_t* m_connection;
};

// What the X server answered for `window` as it began to hide: asked where the program asks, when the
// window announces that it hides, before Qt unmaps it.
std::optional<bool> answerAsItHides(QWindow& window) {
    std::optional<bool> answer;
    const QMetaObject::Connection asking =
        QObject::connect(&window, &QWindow::visibleChanged, [&](bool visible) {
            if (!visible) {
                answer = X11InputFocus::heldByClosingWindowWithoutWindowManager(applicationConnection(),
                                                                                window.winId());
            }
        });
    window.hide();
    QObject::disconnect(asking);
    return answer;
}

} // namespace

// A window of the program that begins to hide holds the keyboard only when the server has it on that
// very window, also when the program asked for it a moment ago (a press in the window) and has not
// heard back. Wherever else the keyboard is (on the panel, on another program's window, fallen to the
// root window from a window closed earlier, on PointerRoot or on None), the closing window did not
// have it, although all but the first two look the same once the window is unmapped.
TEST(X11InputFocusTest, AClosingWindowHoldsTheKeyboardOnlyWhereTheServerHasItOnThatWindow) {
    ASSERT_NE(applicationConnection(), nullptr);
    const std::unique_ptr<QWindow> panel = shownWindow(QRect(700, 40, 500, 550));
    const std::unique_ptr<QWindow> about = shownWindow(QRect(100, 100, 400, 500));
    OtherProgram other;
    const xcb_window_t othersWindow = other.showWindow();

    struct Case {
        const char* keyboard;
        std::function<void()> place;
        bool held;
    };
    const std::vector<Case> cases{
        {"on the closing window", [&] { ASSERT_NO_FATAL_FAILURE(focus(about->winId())); }, true},
        {"asked for the closing window by a press a moment ago",
         [&] {
             ASSERT_NO_FATAL_FAILURE(focus(panel->winId()));
             // As Qt asks on a press, without waiting for the server.
             xcb_set_input_focus(applicationConnection(), XCB_INPUT_FOCUS_PARENT,
                                 static_cast<xcb_window_t>(about->winId()), XCB_CURRENT_TIME);
         },
         true},
        {"on the panel", [&] { ASSERT_NO_FATAL_FAILURE(focus(panel->winId())); }, false},
        {"on another program's window", [&] { other.focus(othersWindow); }, false},
        {"fallen to the root window from a window closed before",
         [&] {
             const std::unique_ptr<QWindow> earlier = shownWindow(QRect(300, 300, 100, 100));
             ASSERT_NO_FATAL_FAILURE(focus(earlier->winId()));
             earlier->hide();
             ASSERT_EQ(focusedWindow(), rootWindow());
         },
         false},
        {"on PointerRoot", [&] { other.focus(XCB_INPUT_FOCUS_POINTER_ROOT); }, false},
        {"on None", [&] { other.focus(XCB_WINDOW_NONE); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyboard);
        ASSERT_TRUE(showAndWait(*about));
        ASSERT_NO_FATAL_FAILURE(c.place());
        EXPECT_EQ(answerAsItHides(*about), std::optional(c.held));
    }

    // After About had it, the keyboard goes back to the panel, although the server's last change of the
    // focus is later than any time the program has seen.
    ASSERT_TRUE(showAndWait(*about));
    ASSERT_NO_FATAL_FAILURE(focus(about->winId()));
    about->hide();
    ASSERT_EQ(focusedWindow(), rootWindow());
    EXPECT_TRUE(X11InputFocus::giveWithoutWindowManager(panel->winId()));
    EXPECT_EQ(focusedWindow(), panel->winId());
    // A hidden window is given nothing.
    EXPECT_FALSE(X11InputFocus::giveWithoutWindowManager(about->winId()));

    // Where a window manager runs, it hands the keyboard on itself: no answer is yes.
    ASSERT_NO_FATAL_FAILURE(other.actAsWindowManager());
    ASSERT_TRUE(showAndWait(*about));
    ASSERT_NO_FATAL_FAILURE(focus(about->winId()));
    EXPECT_EQ(answerAsItHides(*about), std::optional(false));
    EXPECT_FALSE(X11InputFocus::giveWithoutWindowManager(panel->winId()));
}
