#include "e2e/Desktop.h"
#include "platform/X11ClickMonitor.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tivora::test {
namespace {

TEST(ClickMonitorX11Test, ReportsPrimaryAndSecondaryPressesWithThePointerButNotTheWheel) {
    Desktop desktop(QStringLiteral("ClickMonitorX11"));
    ASSERT_TRUE(desktop.start()) << qPrintable(desktop.error());
    const auto monitor =
        X11ClickMonitor::connect(desktop.environment().value(QStringLiteral("DISPLAY")).toLocal8Bit());
    ASSERT_NE(monitor, nullptr);
    EXPECT_TRUE(monitor->canMonitor());
    QSignalSpy pressed(monitor.get(), &ClickMonitor::pressed);

    ASSERT_TRUE(desktop.click(QPoint(200, 300), 1));
    ASSERT_TRUE(Desktop::waitUntil([&] { return pressed.size() >= 1; }));
    // The wheel first, then the secondary button: only the latter may arrive.
    ASSERT_TRUE(desktop.click(QPoint(640, 480), 4));
    ASSERT_TRUE(desktop.click(QPoint(640, 480), 3));
    ASSERT_TRUE(Desktop::waitUntil([&] { return pressed.size() >= 2; }));

    ASSERT_EQ(pressed.size(), 2);
    EXPECT_EQ(pressed.at(0).at(0).toPoint(), QPoint(200, 300));
    EXPECT_EQ(pressed.at(0).at(1).value<ClickMonitor::Button>(), ClickMonitor::Button::primary);
    EXPECT_EQ(pressed.at(1).at(0).toPoint(), QPoint(640, 480));
    EXPECT_EQ(pressed.at(1).at(1).value<ClickMonitor::Button>(), ClickMonitor::Button::secondary);
}

TEST(ClickMonitorX11Test, WithoutAnXServerTheMonitorSaysSo) {
    EXPECT_EQ(X11ClickMonitor::connect(":999"), nullptr);
    EXPECT_FALSE(ClickMonitor::create(false)->canMonitor());
}

} // namespace
} // namespace tivora::test
