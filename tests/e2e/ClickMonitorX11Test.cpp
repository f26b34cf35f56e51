#include "e2e/Desktop.h"
#include "platform/X11ClickMonitor.h"

#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace tivora::test {
namespace {

// A window of another X client (another process, as far as the server knows), shown at `geometry`.
class OtherClientWindow {
public:
    OtherClientWindow(const QByteArray& display, const QRect& geometry) {
        m_connection = xcb_connect(display.constData(), nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        const std::uint32_t values[] = {screen->white_pixel, 1}; // background, override-redirect
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root,
                          static_cast<std::int16_t>(geometry.x()), static_cast<std::int16_t>(geometry.y()),
                          static_cast<std::uint16_t>(geometry.width()),
                          static_cast<std::uint16_t>(geometry.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_connection, m_window);
        xcb_aux_sync();
    }
    ~OtherClientWindow() { xcb_disconnect(m_connection); }
    quint64 id() const { return m_window; }

private:
    void xcb_aux_sync() {
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_window = 0;
};

class ClickMonitorX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        m_desktop = std::make_unique<Desktop>(
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        ASSERT_TRUE(m_desktop->start()) << qPrintable(m_desktop->error());
        m_monitor = X11ClickMonitor::connect(display());
        ASSERT_NE(m_monitor, nullptr);
    }

    QByteArray display() const {
        return m_desktop->environment().value(QStringLiteral("DISPLAY")).toLocal8Bit();
    }

    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<X11ClickMonitor> m_monitor;
};

TEST_F(ClickMonitorX11Test, ReportsPrimaryAndSecondaryPressesWithThePointerButNotTheWheel) {
    EXPECT_TRUE(m_monitor->canMonitor());
    QSignalSpy pressed(m_monitor.get(), &ClickMonitor::pressed);

    ASSERT_TRUE(m_desktop->click(QPoint(200, 300), 1));
    ASSERT_TRUE(Desktop::waitUntil([&] { return pressed.size() >= 1; }));
    // The wheel first, then the secondary button: only the latter may arrive.
    ASSERT_TRUE(m_desktop->click(QPoint(640, 480), 4));
    ASSERT_TRUE(m_desktop->click(QPoint(640, 480), 3));
    ASSERT_TRUE(Desktop::waitUntil([&] { return pressed.size() >= 2; }));

    ASSERT_EQ(pressed.size(), 2);
    EXPECT_EQ(pressed.at(0).at(0).toPoint(), QPoint(200, 300));
    EXPECT_EQ(pressed.at(0).at(1).value<ClickMonitor::Button>(), ClickMonitor::Button::primary);
    EXPECT_EQ(pressed.at(1).at(0).toPoint(), QPoint(640, 480));
    EXPECT_EQ(pressed.at(1).at(1).value<ClickMonitor::Button>(), ClickMonitor::Button::secondary);
}

// On a desktop at scale 2 the X server's pixels are twice Qt's: the mapper converts every report.
TEST_F(ClickMonitorX11Test, ReportsPositionsThroughTheMapper) {
    m_monitor->setPositionMapper([](QPoint native) { return native / 2; });
    QSignalSpy pressed(m_monitor.get(), &ClickMonitor::pressed);
    ASSERT_TRUE(m_desktop->click(QPoint(1000, 600)));
    ASSERT_TRUE(Desktop::waitUntil([&] { return pressed.size() >= 1; }));
    EXPECT_EQ(pressed.at(0).at(0).toPoint(), QPoint(500, 300));
}

// A helper process's window that the program adopted (the sign-in sheet) counts as the program's: no
// press over it is reported while it is adopted. A window of another program lying over it keeps its
// presses.
TEST_F(ClickMonitorX11Test, PressesOverAnAdoptedWindowOfAnotherProcessAreNotReported) {
    OtherClientWindow sheet(display(), QRect(100, 100, 300, 300));
    OtherClientWindow over(display(), QRect(300, 300, 200, 200)); // covers the sheet's lower right
    m_monitor->adoptWindow(sheet.id());
    QSignalSpy pressed(m_monitor.get(), &ClickMonitor::pressed);

    // The monitor asks where the pointer is when it reads a press: each press is read before the next
    // click moves the pointer.
    const auto settle = [] {
        Desktop::waitUntil([] { return false; }, std::chrono::milliseconds(300));
    };
    ASSERT_TRUE(m_desktop->click(QPoint(150, 150))); // in the sheet
    settle();
    ASSERT_TRUE(m_desktop->click(QPoint(350, 350))); // in the window over it
    ASSERT_TRUE(Desktop::waitUntil([&] { return pressed.size() >= 1; }));
    ASSERT_TRUE(m_desktop->click(QPoint(700, 600))); // elsewhere
    ASSERT_TRUE(Desktop::waitUntil([&] { return pressed.size() >= 2; }));
    settle();
    ASSERT_EQ(pressed.size(), 2);
    EXPECT_EQ(pressed.at(0).at(0).toPoint(), QPoint(350, 350));
    EXPECT_EQ(pressed.at(1).at(0).toPoint(), QPoint(700, 600));

    // Released (the sheet closed): its presses count again.
    m_monitor->releaseWindow(sheet.id());
    ASSERT_TRUE(m_desktop->click(QPoint(150, 150)));
    ASSERT_TRUE(Desktop::waitUntil([&] { return pressed.size() >= 3; }));
    EXPECT_EQ(pressed.at(2).at(0).toPoint(), QPoint(150, 150));
}

TEST(ClickMonitorX11NoServerTest, WithoutAnXServerTheMonitorSaysSo) {
    EXPECT_EQ(X11ClickMonitor::connect(":999"), nullptr);
    EXPECT_FALSE(ClickMonitor::create(false)->canMonitor());
}

} // namespace
} // namespace tivora::test
