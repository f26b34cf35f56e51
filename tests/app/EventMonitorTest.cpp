#include "app/EventMonitor.h"

#include "support/AsyncWait.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace tivora {
namespace {

// The desktop-wide monitor reports this program's own presses too, read later, with the pointer where
// it is then. A click that shrinks the panel (a stock cell opening the overlay) must not count as a
// click outside it.
TEST(EventMonitorTest, APressOurWindowJustReceivedIsNotAnOutsidePress) {
    NullClickMonitor monitor;
    std::vector<QPoint> outside;
    EventMonitor events(monitor, [&](QPoint position) { outside.push_back(position); });
    events.start();

    QWidget panel;
    panel.setGeometry(100, 100, 200, 200);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

    const QPoint elsewhere(900, 700);
    Q_EMIT monitor.pressed(elsewhere, ClickMonitor::Button::primary);
    EXPECT_EQ(outside.size(), 1u);

    // Our panel receives a press; the monitor's report of it comes in after the panel moved away.
    QTest::mousePress(panel.windowHandle(), Qt::LeftButton, {}, QPoint(190, 190));
    QTest::mouseRelease(panel.windowHandle(), Qt::LeftButton, {}, QPoint(190, 190));
    panel.setGeometry(100, 100, 50, 50);
    Q_EMIT monitor.pressed(QPoint(290, 290), ClickMonitor::Button::primary);
    EXPECT_EQ(outside.size(), 1u);

    test::spinEventLoop(std::chrono::milliseconds(600));
    Q_EMIT monitor.pressed(elsewhere, ClickMonitor::Button::primary); // a later press elsewhere counts
    EXPECT_EQ(outside.size(), 2u);
}

} // namespace
} // namespace tivora
