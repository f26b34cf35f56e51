#include "app/PanelAnchor.h"

#include "app/ClickRaceGuard.h"

#include <gtest/gtest.h>

namespace tivora {
namespace {

using namespace std::chrono_literals;

const QRect kAvailable(0, 32, 1280, 768); // a 32-pixel top panel

TEST(PanelAnchorTest, AnchorFallsBackInOrder) {
    const QRect tray(1250, 5, 22, 22);
    const QPoint pointer(700, 10);
    const QRect last(100, 100, 22, 22);
    EXPECT_EQ(PanelAnchor::choose(tray, pointer, last, kAvailable), tray);
    EXPECT_EQ(PanelAnchor::choose(QRect(), pointer, last, kAvailable), QRect(700, 10, 1, 1));
    EXPECT_EQ(PanelAnchor::choose(QRect(), std::nullopt, last, kAvailable), last);
    EXPECT_EQ(PanelAnchor::choose(QRect(), std::nullopt, std::nullopt, kAvailable), QRect(1279, 32, 1, 1));
}

TEST(PanelAnchorTest, PositionTable) {
    struct Case {
        const char* name;
        QRect anchor;
        QSize panel;
        QPoint expected;
    };
    const Case cases[] = {
        // Centred under the icon, 10 pixels below it.
        {"middle", QRect(600, 5, 22, 22), QSize(600, 850), QPoint(311, 37)},
        // Near the right edge the panel's right edge stays 10 pixels inside.
        {"right edge", QRect(1250, 5, 22, 22), QSize(600, 850), QPoint(670, 37)},
        // Near the left edge the panel starts exactly at the area's left edge.
        {"left edge", QRect(3, 5, 22, 22), QSize(500, 550), QPoint(0, 37)},
        // Wider than the area: the left edge wins.
        {"too wide", QRect(600, 5, 22, 22), QSize(1400, 550), QPoint(0, 37)},
        // A bottom panel: the panel opens above the icon.
        {"bottom", QRect(1250, 780, 22, 22), QSize(500, 550), QPoint(770, 220)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PanelAnchor::position(c.anchor, c.panel, kAvailable), c.expected) << c.name;
    }
}

TEST(PanelAnchorTest, ResizablePanelFitsBetweenTheAnchorAndTheFarEdge) {
    struct Case {
        const char* name;
        QRect anchor;
        QSize panel;
        QSize expected;
    };
    const QSize minimum(600, 550);
    const Case cases[] = {
        // Under a top-panel icon: from 37 down to the area's last row, 799.
        {"too tall", QRect(1250, 5, 22, 22), QSize(600, 850), QSize(600, 763)},
        {"fits", QRect(1250, 5, 22, 22), QSize(700, 600), QSize(700, 600)},
        // Above a bottom-panel icon: from the area's top, 32, to 10 pixels above the icon.
        {"bottom", QRect(1250, 780, 22, 22), QSize(600, 850), QSize(600, 738)},
        // Never below the minimum; never wider than the area.
        {"minimum", QRect(600, 420, 22, 22), QSize(600, 850), QSize(600, 550)},
        {"wide", QRect(600, 5, 22, 22), QSize(1500, 600), QSize(1280, 600)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PanelAnchor::fittedSize(c.anchor, c.panel, minimum, kAvailable), c.expected) << c.name;
    }
}

TEST(ClickRaceGuardTest, EachSideIgnoresTheOtherWithin300Ms) {
    std::chrono::milliseconds now{1000};
    ClickRaceGuard guard([&] { return now; });
    EXPECT_FALSE(guard.shouldIgnoreMonitorPress());
    EXPECT_FALSE(guard.shouldIgnoreTrayClick());

    guard.trayClicked();
    now += 299ms;
    EXPECT_TRUE(guard.shouldIgnoreMonitorPress());
    EXPECT_FALSE(guard.shouldIgnoreTrayClick());
    now += 1ms;
    EXPECT_FALSE(guard.shouldIgnoreMonitorPress());

    guard.monitorHidPanel();
    now += 100ms;
    EXPECT_TRUE(guard.shouldIgnoreTrayClick());
    now += 300ms;
    EXPECT_FALSE(guard.shouldIgnoreTrayClick());
}

} // namespace
} // namespace tivora
