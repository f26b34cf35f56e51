/*
 * Checks how a client reads the colours a tray host publishes, using a fake host that talks to the
 * same X server over a connection of its own. A test starts the host first, because publishing and
 * withdrawing act on the window that starting creates. What is published before the reader
 * connects is expected at once; later changes arrive through the event loop, so they are awaited
 * with a time limit. The cases cover changed, withdrawn and malformed colours as well as hosts
 * that come late, quit or lose their connection.
 */
#include "platform/X11TrayHostColors.h"

#include "support/AsyncWait.h"

#include <QSignalSpy>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <xcb/xcb.h>

using tivora::TrayHostColors;
using tivora::X11TrayHostColors;
using namespace std::chrono_literals;

namespace {

// Makes a round trip to the server. The 0 asks it to create the atom if it does not exist yet, so
// a name no other client has used still gets one. The reply is allocated by xcb and has to be
// freed here.
xcb_atom_t atom(xcb_connection_t* c, const std::string& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
    const xcb_atom_t result = reply->atom;
    std::free(reply);
    return result;
}

// A tray host of its own process, as far as its colours go: a window that owns the tray selection,
// announces itself and publishes (or changes, or withdraws) "_NET_SYSTEM_TRAY_COLORS".
class FakeTrayHost {
public:
    FakeTrayHost() {
        int screenNumber = 0;
        m_c = xcb_connect(nullptr, &screenNumber);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        // The selection is per screen: on screen 0 its name is "_NET_SYSTEM_TRAY_S0".
        m_selection = atom(m_c, "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber));
        m_colors = atom(m_c, "_NET_SYSTEM_TRAY_COLORS");
        m_manager = atom(m_c, "MANAGER");
    }
    ~FakeTrayHost() { xcb_disconnect(m_c); }
    FakeTrayHost(const FakeTrayHost&) = delete;
    FakeTrayHost& operator=(const FakeTrayHost&) = delete;

    // Takes the selection with a new window and tells the root window's listeners.
    void start() {
        m_window = xcb_generate_id(m_c);
        // An input-only window is never drawn; it is enough to own a selection and carry a
        // property.
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, m_root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        // Ownership comes before the announcement, so a listener that asks for the owner on
        // hearing it finds this window.
        xcb_set_selection_owner(m_c, m_window, m_selection, XCB_CURRENT_TIME);
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = m_root;
        message.type = m_manager;
        message.data.data32[0] = XCB_CURRENT_TIME;
        message.data.data32[1] = m_selection;
        message.data.data32[2] = m_window;
        // The mask picks the receivers: clients that selected structure events on the root window.
        xcb_send_event(m_c, 0, m_root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(m_c);
    }
    // Ends as a host that quits: its window goes, and the selection with it.
    void stop() {
        xcb_destroy_window(m_c, m_window);
        xcb_flush(m_c);
    }
    // Needs the window made by start. The format and type can be set wrong on purpose, to publish
    // colours a reader should refuse.
    void publish(const std::vector<std::uint32_t>& values, std::uint8_t format = 32,
                 xcb_atom_t type = XCB_ATOM_CARDINAL) {
        // The server reads the data as packed items of the given width, so 16-bit values need an
        // array of their own. The length counts items, not bytes: twelve values are 48 bytes at
        // format 32 and 24 bytes at format 16.
        std::vector<std::uint16_t> shorts(values.begin(), values.end());
        const void* data = format == 32 ? static_cast<const void*>(values.data()) : shorts.data();
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_window, m_colors, type, format,
                            static_cast<std::uint32_t>(values.size()), data);
        xcb_flush(m_c);
    }
    // Removes only the property. The window and the selection stay, so the host is still there but
    // has no colours.
    void withdraw() {
        xcb_delete_property(m_c, m_window, m_colors);
        xcb_flush(m_c);
    }

private:
    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = 0;
    xcb_window_t m_window = 0;
    xcb_atom_t m_selection = 0;
    xcb_atom_t m_colors = 0;
    xcb_atom_t m_manager = 0;
};

// A light foreground (for a dark bar) and its tones for error, warning and success.
const std::vector<std::uint32_t> lightOnDark{0xeeee, 0xeeee, 0xeeee, 0xffff, 0x2000, 0x2000,
                                             0xffff, 0x8000, 0,      0x2000, 0xffff, 0x2000};
// The three foreground channels differ, so a reader that swapped them would be caught; the light
// palette's equal channels could not show that.
const std::vector<std::uint32_t> darkOnLight{0x2000, 0x2400, 0x2800, 0xc000, 0,      0,
                                             0x8000, 0x4000, 0,      0,      0x8000, 0};

// Gives up after 100 turns of 20 ms, about two seconds. The last check counts a condition that
// came true during the final turn.
bool waitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 100 && !condition(); ++i) {
        tivora::test::spinEventLoop(20ms);
    }
    return condition();
}

// Without a palette this is nullopt, which compares unequal to any colour, so a wait can poll it
// before colours have arrived.
std::optional<TrayHostColors::Rgb> foreground(const TrayHostColors& colors) {
    const auto palette = colors.palette();
    return palette ? std::optional(palette->foreground) : std::nullopt;
}

} // namespace

TEST(X11TrayHostColorsTest, ReadsThePublishedPaletteAndFollowsItsChanges) {
    FakeTrayHost host;
    host.start();
    host.publish(lightOnDark);
    const std::unique_ptr<X11TrayHostColors> colors = X11TrayHostColors::connect();
    ASSERT_NE(colors, nullptr);
    // There is no wait here: connect itself has to read colours that are already published.
    ASSERT_TRUE(colors->palette().has_value());
    EXPECT_EQ(colors->palette()->foreground, (TrayHostColors::Rgb{0xeeee, 0xeeee, 0xeeee}));
    EXPECT_EQ(colors->palette()->error, (TrayHostColors::Rgb{0xffff, 0x2000, 0x2000}));
    EXPECT_EQ(colors->palette()->success, (TrayHostColors::Rgb{0x2000, 0xffff, 0x2000}));

    // Created after the first read, so it counts later changes only: one for the new palette, one
    // for the withdrawal.
    QSignalSpy changed(colors.get(), &TrayHostColors::changed);
    host.publish(darkOnLight);
    EXPECT_TRUE(waitFor([&] { return foreground(*colors) == TrayHostColors::Rgb{0x2000, 0x2400, 0x2800}; }));
    EXPECT_EQ(changed.count(), 1);

    host.withdraw();
    EXPECT_TRUE(waitFor([&] { return !colors->palette().has_value(); }));
    EXPECT_EQ(changed.count(), 2);
}

// The reader connects while no host exists, so it has to notice each host afterwards.
TEST(X11TrayHostColorsTest, FindsAHostThatStartsLaterAndForgetsOneThatEnds) {
    const std::unique_ptr<X11TrayHostColors> colors = X11TrayHostColors::connect();
    ASSERT_NE(colors, nullptr);
    EXPECT_FALSE(colors->palette().has_value());

    {
        FakeTrayHost host;
        // The colours are there before the host announces itself, as a host sets up its window first.
        host.start();
        host.publish(lightOnDark);
        EXPECT_TRUE(waitFor([&] {
            return foreground(*colors) == TrayHostColors::Rgb{0xeeee, 0xeeee, 0xeeee};
        }));
        host.stop();
        // Waited for inside the scope: the host's destructor would also remove the window and hide
        // a failure to notice stop.
        EXPECT_TRUE(waitFor([&] { return !colors->palette().has_value(); }));
    }

    // A host that crashes takes its window with its connection.
    auto crashing = std::make_unique<FakeTrayHost>();
    crashing->start();
    crashing->publish(darkOnLight);
    EXPECT_TRUE(waitFor([&] { return colors->palette().has_value(); }));
    // Only the connection is closed, with no stop before it; the server then destroys the window
    // that belonged to it.
    crashing.reset();
    EXPECT_TRUE(waitFor([&] { return !colors->palette().has_value(); }));
}

// Each case breaks one property of a palette, and the reader has to report no palette at all
// rather than a partial one.
TEST(X11TrayHostColorsTest, IgnoresColoursNotInTheProtocolsShape) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> values;
        std::uint8_t format;
        bool integerType;
    };
    const std::vector<std::uint32_t> foregroundOnly{0xeeee, 0xeeee, 0xeeee};
    std::vector<std::uint32_t> outOfRange = lightOnDark;
    // Index 4 is the green channel of the error colour; 0x10000 is 65536, one more than 16 bits
    // can hold.
    outOfRange[4] = 0x10000;
    std::vector<std::uint32_t> tooMany = lightOnDark;
    // One value more than the twelve that make four colours of three channels.
    tooMany.push_back(0);
    const Case cases[] = {
        {"the foreground alone", foregroundOnly, 32, false},    {"thirteen values", tooMany, 32, false},
        {"a channel above 65535", outOfRange, 32, false},       {"16-bit values", lightOnDark, 16, false},
        {"INTEGER instead of CARDINAL", lightOnDark, 32, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeTrayHost host;
        host.start();
        // Published before the reader connects, so an absent palette means it was refused, not
        // that it had yet to arrive.
        host.publish(c.values, c.format, c.integerType ? XCB_ATOM_INTEGER : XCB_ATOM_CARDINAL);
        const std::unique_ptr<X11TrayHostColors> colors = X11TrayHostColors::connect();
        ASSERT_NE(colors, nullptr);
        EXPECT_FALSE(colors->palette().has_value());
        host.stop();
    }
}
