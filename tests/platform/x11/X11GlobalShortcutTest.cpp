/*
 * Runs X11GlobalShortcut against a live X server. Key presses are injected with the xdotool
 * program, the event loop is spun so that they arrive, and a signal spy counts the activations.
 * What is grabbed on the server is checked from outside: a second connection tries the same grab,
 * which the server refuses while another client holds it. Keyboard locks and the key mapping
 * belong to the server and outlast a test, so tests that change them put them back.
 */
#include "platform/X11GlobalShortcut.h"

#include "platform/GlobalShortcutManager.h"
#include "support/AsyncWait.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <X11/keysym.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

using tivora::GlobalShortcut;
using tivora::GlobalShortcutManager;
using tivora::HotKeyCombination;
using tivora::X11GlobalShortcut;
using namespace std::chrono_literals;

namespace {

constexpr quint16 kControl = XCB_MOD_MASK_CONTROL;
constexpr quint16 kAlt = XCB_MOD_MASK_1;
constexpr quint16 kNumLock = XCB_MOD_MASK_2;

xcb_connection_t* applicationConnection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Blocks until xdotool has exited; the caller spins the event loop afterwards to let the key
// events in. A failed ASSERT here leaves only this helper, and the calling test goes on.
void xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(process.waitForFinished(10000)) << arguments.join(' ').toStdString();
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// Another X client on the same display, as a program that holds a key would be.
class OtherClient {
public:
    OtherClient()
        : m_connection(xcb_connect(nullptr, nullptr)) {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_symbols = xcb_key_symbols_alloc(m_connection);
    }
    // Closing the connection makes the server drop this client's grabs, so the end of a scope is
    // what frees a held combination.
    ~OtherClient() {
        xcb_key_symbols_free(m_symbols);
        xcb_disconnect(m_connection);
    }
    xcb_keycode_t keyCode(xcb_keysym_t keySym) {
        // The list is allocated for the caller and may name several key codes; the first is used,
        // and 0 stands for a symbol that no key carries.
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(m_symbols, keySym);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        return code;
    }
    // True when the server granted the grab.
    bool grab(xcb_keysym_t keySym, quint16 modifiers) { return grabCode(keyCode(keySym), modifiers); }
    bool grabCode(xcb_keycode_t code, quint16 modifiers) {
        // The checked form keeps an error out of the event queue and hands it to
        // xcb_request_check, which waits for the server's verdict.
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(m_connection, 1, m_root, modifiers, code,
                                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        xcb_generic_error_t* error = xcb_request_check(m_connection, cookie);
        std::free(error);
        return error == nullptr;
    }
    xcb_connection_t* connection() const { return m_connection; }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_key_symbols_t* m_symbols = nullptr;
};

const HotKeyCombination kControlOptionS = GlobalShortcutManager::parseShortcut(QStringLiteral("⌃⌥S"));
const HotKeyCombination kControlOptionI = GlobalShortcutManager::parseShortcut(QStringLiteral("⌃⌥I"));

class X11GlobalShortcutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(applicationConnection(), nullptr);
        shortcut = std::make_unique<X11GlobalShortcut>(applicationConnection());
        ASSERT_TRUE(shortcut->isAvailable());
        spy = std::make_unique<QSignalSpy>(shortcut.get(), &GlobalShortcut::activated);
    }
    // Presses and waits until the press has surely been seen (a round trip through the server).
    int activationsAfter(const QStringList& xdotoolArguments) {
        xdotool(xdotoolArguments);
        tivora::test::spinEventLoop(150ms);
        // The total since SetUp, not the presses of this call: an unchanged number means that the
        // last press activated nothing.
        return int(spy->count());
    }

    std::unique_ptr<X11GlobalShortcut> shortcut;
    std::unique_ptr<QSignalSpy> spy;
};

TEST_F(X11GlobalShortcutTest, GrabbedCombinationActivatesOncePerPressAndOnlyWithItsModifiers) {
    ASSERT_EQ(shortcut->grab(kControlOptionS), GlobalShortcut::GrabResult::grabbed);
    EXPECT_EQ(activationsAfter({"key", "ctrl+alt+s"}), 1);
    EXPECT_EQ(spy->at(0).at(0).value<HotKeyCombination>(), kControlOptionS);
    EXPECT_EQ(activationsAfter({"key", "ctrl+alt+s"}), 2);
    EXPECT_EQ(activationsAfter({"key", "s"}), 2);
    EXPECT_EQ(activationsAfter({"key", "ctrl+s"}), 2);
    // A grab matches the exact modifiers, so an additional Shift makes this a different
    // combination.
    EXPECT_EQ(activationsAfter({"key", "ctrl+alt+shift+s"}), 2);

    shortcut->release(kControlOptionS);
    EXPECT_EQ(activationsAfter({"key", "ctrl+alt+s"}), 2);
    // Silence after the release could also mean that events are merely ignored; a grab by another
    // client shows that the server has let go.
    OtherClient other;
    EXPECT_TRUE(other.grab(XK_s, kControl | kAlt)) << "the release left a grab behind";
}

// Num Lock and Caps Lock count as modifiers in the server's matching, so a grab of Control and Alt
// alone would miss these presses. The three presses are made with Num Lock on, with both on, and
// with Caps Lock alone.
TEST_F(X11GlobalShortcutTest, ActivatesWithNumLockAndCapsLockOn) {
    ASSERT_EQ(shortcut->grab(kControlOptionS), GlobalShortcut::GrabResult::grabbed);
    xdotool({"key", "Num_Lock"});
    EXPECT_EQ(activationsAfter({"key", "ctrl+alt+s"}), 1);
    xdotool({"key", "Caps_Lock"});
    EXPECT_EQ(activationsAfter({"key", "ctrl+alt+s"}), 2);
    xdotool({"key", "Num_Lock"});
    EXPECT_EQ(activationsAfter({"key", "ctrl+alt+s"}), 3);
    // Turns the last lock off again, or it would stay on for the tests that follow.
    xdotool({"key", "Caps_Lock"});
}

TEST_F(X11GlobalShortcutTest, HeldKeyActivatesOnceUntilItIsReleased) {
    ASSERT_EQ(shortcut->grab(kControlOptionS), GlobalShortcut::GrabResult::grabbed);
    xdotool({"keydown", "ctrl+alt+s"});
    tivora::test::spinEventLoop(1500ms); // well past the server's auto-repeat delay
    xdotool({"keyup", "ctrl+alt+s"});
    tivora::test::spinEventLoop(150ms);
    EXPECT_EQ(spy->count(), 1);
    // The count reaches 2 only if the release ended the held state and a fresh press counts again.
    EXPECT_EQ(activationsAfter({"key", "ctrl+alt+s"}), 2);
}

TEST_F(X11GlobalShortcutTest, CombinationHeldByAnotherClientIsInUseAndNothingIsLeftGrabbed) {
    {
        OtherClient holder;
        ASSERT_TRUE(holder.grab(XK_i, kControl | kAlt));
        EXPECT_EQ(shortcut->grab(kControlOptionI), GlobalShortcut::GrabResult::inUse);
    }
    {
        // Another client holds only the NumLock variant: the variants that succeeded are let go again.
        OtherClient holder;
        ASSERT_TRUE(holder.grab(XK_i, kControl | kAlt | kNumLock));
        EXPECT_EQ(shortcut->grab(kControlOptionI), GlobalShortcut::GrabResult::inUse);
        OtherClient third;
        // The plain combination was free when the shortcut tried it, so this grab fails if the
        // shortcut kept that part after being refused the NumLock one.
        EXPECT_TRUE(third.grab(XK_i, kControl | kAlt)) << "a refused grab kept part of the combination";
    }
    // Once the holder is gone the combination is free.
    EXPECT_EQ(shortcut->grab(kControlOptionI), GlobalShortcut::GrabResult::grabbed);
    EXPECT_EQ(activationsAfter({"key", "ctrl+alt+i"}), 1);
}

TEST_F(X11GlobalShortcutTest, ManagerReportsInUseAndKeepsThePreviousHotKey) {
    OtherClient holder;
    ASSERT_TRUE(holder.grab(XK_i, kControl | kAlt));
    // The manager takes the shortcut over, leaving the fixture's pointer null, so the rest of the
    // test goes through the manager.
    GlobalShortcutManager manager(std::move(shortcut), [] { return false; });
    EXPECT_EQ(manager.registerHotKey(QStringLiteral("⌃⌥S")).status,
              GlobalShortcutManager::Status::registered);
    const auto refused = manager.registerHotKey(QStringLiteral("⌃⌥I"));
    EXPECT_EQ(refused.status, GlobalShortcutManager::Status::inUse);
    EXPECT_EQ(refused.active, QStringLiteral("⌃⌥S"));
    OtherClient other;
    // Here the refusal is the wanted result: it shows that the application still holds the first
    // combination on the server.
    EXPECT_FALSE(other.grab(XK_s, kControl | kAlt)) << "the previous hot key was let go";
}

TEST_F(X11GlobalShortcutTest, FollowsTheKeyWhenTheKeyboardMappingChanges) {
    ASSERT_EQ(shortcut->grab(kControlOptionS), GlobalShortcut::GrabResult::grabbed);
    OtherClient mapper;
    xcb_connection_t* c = mapper.connection();
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_keycode_t first = setup->min_keycode;
    // Both ends are valid key codes, hence the 1: codes 8 to 255 make 248 rows.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* reply =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, count), nullptr);
    ASSERT_NE(reply, nullptr);
    const int perKey = reply->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    // The symbols lie inside the reply, so they are copied before it is freed. The table is flat:
    // row i belongs to key code first + i and starts at i * perKey.
    std::vector<xcb_keysym_t> original(syms, syms + count * perKey);
    std::free(reply);

    // Move S to a key code that carries nothing.
    const xcb_keycode_t oldCode = mapper.keyCode(XK_s);
    int spare = -1;
    // Finds a row without any symbol, from the highest code down; spare is a row index, not a key
    // code.
    for (int i = count - 1; i >= 0 && spare < 0; --i) {
        bool empty = true;
        for (int j = 0; j < perKey; ++j) {
            empty = empty && original[i * perKey + j] == XCB_NO_SYMBOL;
        }
        if (empty) {
            spare = i;
        }
    }
    ASSERT_GE(spare, 0);
    std::vector<xcb_keysym_t> changed = original;
    // With first 8, key code 39 is row 31; at 7 symbols per key its entries are 217 to 223.
    const int oldIndex = oldCode - first;
    for (int j = 0; j < perKey; ++j) {
        changed[spare * perKey + j] = original[oldIndex * perKey + j];
        changed[oldIndex * perKey + j] = XCB_NO_SYMBOL;
    }
    xcb_change_keyboard_mapping(c, count, first, perKey, changed.data());
    xcb_flush(c);
    // Gives the application time to hear of the new mapping and move its grab before the key is
    // pressed.
    tivora::test::spinEventLoop(300ms);

    EXPECT_EQ(activationsAfter({"key", "ctrl+alt+s"}), 1);
    {
        OtherClient other;
        // Asks by key code, since XK_s now leads to the new key and would test the wrong one.
        EXPECT_TRUE(other.grabCode(oldCode, kControl | kAlt)) << "the old key code is still grabbed";
    }

    // The mapping is shared by every client of the server, so it is restored; the last press then
    // checks that the grab follows the key back.
    xcb_change_keyboard_mapping(c, count, first, perKey, original.data());
    xcb_flush(c);
    tivora::test::spinEventLoop(300ms);
    EXPECT_EQ(activationsAfter({"key", "ctrl+alt+s"}), 2);
}

} // namespace
