#include "models/PanelMenuPlacement.h"

#include <gtest/gtest.h>

namespace tivora {
namespace {

struct PlacementCase {
    const char* name;
    QRect anchor;
    std::optional<QRect> visible;
    QSize content;
    QRect frame;
    bool above;
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class PanelMenuPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PanelMenuPlacementTest, Places) {
    const PlacementCase& c = GetParam();
    const PanelMenuPlacement placement =
        PanelMenuPlacement::compute(c.anchor, c.visible, c.content, PanelMenuPlacement::Metrics{});
    EXPECT_EQ(placement.frame, c.frame);
    EXPECT_EQ(placement.opensAbove, c.above);
}

// The screen's visible area is 0,0 1000x800 (y down). A control 120x22 at (100, 100): its bottom edge is
// at 122, so there are 800 - 122 - 12 = 666 pixels below it and 100 - 12 = 88 above.
const QRect screen(0, 0, 1000, 800);

INSTANTIATE_TEST_SUITE_P(
    Cases, PanelMenuPlacementTest,
    ::testing::Values(
        PlacementCase{"BelowWithGap", {100, 100, 120, 22}, screen, {150, 200}, {100, 126, 150, 200}, false},
        PlacementCase{"NeverNarrowerThanTheControl",
                      {100, 100, 300, 22},
                      screen,
                      {150, 200},
                      {100, 126, 300, 200},
                      false},
        // Bottom edge at 700: 88 below, 676 above; a 200-high menu opens above, 4 over the control.
        PlacementCase{"AboveWhenBelowIsShortAndAboveIsLarger",
                      {100, 678, 120, 22},
                      screen,
                      {150, 200},
                      {100, 474, 150, 200},
                      true},
        // 377 below and 377 above: equal rooms open below, at the room's height, and scroll.
        PlacementCase{"EqualRoomsOpenBelowClipped",
                      {100, 389, 120, 22},
                      screen,
                      {150, 500},
                      {100, 415, 150, 377},
                      false},
        // 30 below, 10 above: below wins (not smaller than above), and the floor of 60 applies.
        PlacementCase{
            "HeightFloorOfSixty", {100, 22, 120, 736}, screen, {150, 300}, {100, 762, 150, 60}, false},
        PlacementCase{"ContentLowerThanTheFloorKeepsItsHeight",
                      {100, 22, 120, 736},
                      screen,
                      {150, 40},
                      {100, 762, 150, 40},
                      false},
        // Right edge clamped 8 inside the visible frame.
        PlacementCase{
            "ShiftedLeftAtTheRightEdge", {900, 100, 80, 22}, screen, {150, 100}, {842, 126, 150, 100}, false},
        PlacementCase{"WiderThanTheScreenRunsOffTheLeft",
                      {100, 100, 80, 22},
                      screen,
                      {1200, 100},
                      {-208, 126, 1200, 100},
                      false},
        PlacementCase{"VisibleFrameOffsetOnASecondScreen",
                      {1100, 100, 120, 22},
                      QRect(1000, 50, 400, 300),
                      {150, 400},
                      {1100, 126, 150, 216},
                      false},
        // No screen: the control stands for the visible frame.
        PlacementCase{"NoScreen", {100, 100, 120, 22}, std::nullopt, {150, 200}, {62, 126, 150, 60}, false}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

TEST(PanelMenuPlacementMetrics, ScaledDistancesAreUsed) {
    const PanelMenuPlacement placement = PanelMenuPlacement::compute({100, 100, 120, 22}, screen, {150, 200},
                                                                     PanelMenuPlacement::Metrics{3, 6, 42});
    EXPECT_EQ(placement.frame, QRect(100, 125, 150, 200));
}

} // namespace
} // namespace tivora
