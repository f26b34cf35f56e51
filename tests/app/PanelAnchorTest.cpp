#include "app/PanelAnchor.h"

#include "app/ClickRaceGuard.h"
#include "app/PanelForm.h"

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

TEST(PanelAnchorTest, RoomLiesBetweenTheAnchorsGapAndTheFarEdge) {
    // Under a top-panel icon: from 37 down to the area's last row, 799; above a bottom-panel icon:
    // from the area's top, 32, to 10 pixels above the icon.
    EXPECT_EQ(PanelAnchor::room(QRect(1250, 5, 22, 22), kAvailable), QSize(1280, 763));
    EXPECT_EQ(PanelAnchor::room(QRect(1250, 780, 22, 22), kAvailable), QSize(1280, 738));
}

// Every form fits the room under the icon: on a short screen the panel takes the room, and its content
// lays out in it down to the least size it lays out in (below that it scrolls); the user's size is
// never changed by a fit.
TEST(PanelFormTest, FormsFitTheRoomAndTheirContentScrollsWhatDoesNotFit) {
    const int bar = 15;
    struct Case {
        const char* name;
        PanelForm form;
        QSize room;
        QSize window;
        QSize content;
        bool scrolls;
    };
    const QSize minimum(600, 550);
    const Case cases[] = {
        {"main form fits", PanelForm::userSized({700, 600}, minimum), {1280, 763}, {700, 600}, {0, 0}, false},
        {"main form lowered to the room",
         PanelForm::userSized({600, 850}, minimum),
         {1280, 726},
         {600, 726},
         {0, 0},
         false},
        {"main form never below its minimum while there is room",
         PanelForm::userSized({600, 400}, minimum),
         {1280, 726},
         {600, 550},
         {0, 0},
         false},
        // At scale 2 on a 1080-pixel screen: 540 high, less the tray and the gap.
        {"main form on a screen shorter than its minimum",
         PanelForm::userSized({600, 850}, minimum),
         {960, 514},
         {600, 514},
         {0, 0},
         true},
        {"main form never wider than the screen",
         PanelForm::userSized({1500, 600}, minimum),
         {1280, 763},
         {1280, 600},
         {0, 0},
         false},
        {"sign-in form fits", PanelForm::fixed({500, 550}), {1280, 763}, {500, 550}, {500, 550}, false},
        {"sign-in form at scale 2",
         PanelForm::fixed({500, 550}),
         {960, 514},
         {500 + bar, 514},
         {500, 550},
         true},
        // The overlays keep their width and lay out in the room, down to the least height they lay out
        // in; only on a screen shorter than that does the panel scroll them.
        {"overlay form on a 768-pixel screen",
         PanelForm::fixed({500, 850}, {500, 600}),
         {1366, 726},
         {500, 726},
         {500, 726},
         false},
        {"overlay form on a screen shorter than its least height",
         PanelForm::fixed({500, 850}, {500, 600}),
         {960, 514},
         {500 + bar, 514},
         {500, 600},
         true},
        {"overlay form on a tall screen",
         PanelForm::fixed({500, 850}, {500, 600}),
         {1920, 1030},
         {500, 850},
         {500, 850},
         false},
    };
    for (const Case& c : cases) {
        const PanelForm::Fit fit = c.form.fitInto(c.room, bar);
        EXPECT_EQ(fit.window, c.window) << c.name;
        EXPECT_EQ(fit.content, c.content) << c.name;
        EXPECT_EQ(fit.scrolls, c.scrolls) << c.name;
        EXPECT_LE(fit.window.height(), c.room.height()) << c.name;
        EXPECT_TRUE(QRect(QPoint(), fit.windowMaximum).contains(QRect(QPoint(), fit.window))) << c.name;
        EXPECT_TRUE(QRect(QPoint(), fit.window).contains(QRect(QPoint(), fit.windowMinimum))) << c.name;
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
