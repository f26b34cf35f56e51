#include "app/PanelEdges.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace tivora {
namespace {

// Where a press takes the panel's edges: a band of a few pixels along the border, the corners reaching
// further along each edge (the rounded corners themselves are cut off).
TEST(PanelEdgesTest, PressesNearTheBorderTakeTheirEdges) {
    const QSize size(600, 700);
    struct Case {
        QPoint at;
        Qt::Edges edges;
    };
    const Case cases[] = {
        {{300, 350}, {}},
        {{5, 350}, {}},
        {{300, 5}, {}},
        {{0, 350}, Qt::LeftEdge},
        {{4, 350}, Qt::LeftEdge},
        {{599, 350}, Qt::RightEdge},
        {{595, 350}, Qt::RightEdge},
        {{300, 0}, Qt::TopEdge},
        {{300, 699}, Qt::BottomEdge},
        {{2, 2}, Qt::LeftEdge | Qt::TopEdge},
        {{15, 698}, Qt::LeftEdge | Qt::BottomEdge},
        {{2, 684}, Qt::LeftEdge | Qt::BottomEdge},
        {{2, 683}, Qt::LeftEdge},
        {{597, 10}, Qt::RightEdge | Qt::TopEdge},
        {{584, 699}, Qt::RightEdge | Qt::BottomEdge},
        {{583, 699}, Qt::BottomEdge},
        // Outside the window.
        {{-1, 350}, {}},
        {{600, 350}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PanelEdges::hit(c.at, size), c.edges) << c.at.x() << "," << c.at.y();
    }
    // A window narrower than two bands: the nearer side.
    EXPECT_EQ(PanelEdges::hit({2, 50}, QSize(8, 100)), Qt::LeftEdge);
    EXPECT_EQ(PanelEdges::hit({6, 50}, QSize(8, 100)), Qt::RightEdge);
}

// The geometry a drag of the edges gives: the opposite edges stay, the size keeps its limits, and no
// edge is dragged past the screen's available area.
TEST(PanelEdgesTest, DraggedEdgesKeepTheLimitsAndStayOnTheScreen) {
    const QRect available(0, 30, 1280, 770); // a panel at the top
    const QRect start(600, 42, 600, 700);
    const QSize minimum(600, 550);
    const QSize maximum(1280, 758);
    struct Case {
        const char* name;
        Qt::Edges edges;
        QPoint delta;
        QRect expected;
    };
    const Case cases[] = {
        {"left edge out", Qt::LeftEdge, {-100, 20}, QRect(500, 42, 700, 700)},
        {"left edge in, down to the minimum", Qt::LeftEdge, {80, 0}, QRect(600, 42, 600, 700)},
        {"right edge out to the screen's edge", Qt::RightEdge, {300, 0}, QRect(600, 42, 680, 700)},
        {"bottom edge out to the screen's bottom", Qt::BottomEdge, {0, 200}, QRect(600, 42, 600, 758)},
        {"bottom edge in, down to the minimum", Qt::BottomEdge, {0, -400}, QRect(600, 42, 600, 550)},
        {"top edge up to the available area", Qt::TopEdge, {0, -100}, QRect(600, 30, 600, 712)},
        {"top left corner", Qt::TopEdge | Qt::LeftEdge, {-50, -5}, QRect(550, 37, 650, 705)},
        {"bottom right corner past both limits",
         Qt::BottomEdge | Qt::RightEdge,
         {900, 900},
         QRect(600, 42, 680, 758)},
        {"left edge as far as the widest size", Qt::LeftEdge, {-1000, 0}, QRect(0, 42, 1200, 700)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PanelEdges::resized(start, c.edges, c.delta, minimum, maximum, available), c.expected)
            << c.name;
    }
    // The maximum size caps a screen wider than it.
    EXPECT_EQ(PanelEdges::resized(QRect(100, 42, 600, 700), Qt::RightEdge, {2000, 0}, minimum,
                                  QSize(900, 758), QRect(0, 30, 1920, 1050)),
              QRect(100, 42, 900, 700));
    // A panel moved partly past the screen's edge keeps that much, and shrinks as asked.
    const QRect beyond(900, 42, 600, 700);
    EXPECT_EQ(PanelEdges::resized(beyond, Qt::RightEdge, {50, 0}, minimum, maximum, available), beyond);
    EXPECT_EQ(PanelEdges::resized(beyond, Qt::BottomEdge | Qt::RightEdge, {-50, 30}, QSize(500, 500), maximum,
                                  available),
              QRect(900, 42, 550, 730));
}

TEST(PanelEdgesTest, ThePointerShowsWhichWayTheEdgesGo) {
    EXPECT_EQ(PanelEdges::cursorFor({}), Qt::ArrowCursor);
    EXPECT_EQ(PanelEdges::cursorFor(Qt::LeftEdge), Qt::SizeHorCursor);
    EXPECT_EQ(PanelEdges::cursorFor(Qt::BottomEdge), Qt::SizeVerCursor);
    EXPECT_EQ(PanelEdges::cursorFor(Qt::LeftEdge | Qt::TopEdge), Qt::SizeFDiagCursor);
    EXPECT_EQ(PanelEdges::cursorFor(Qt::RightEdge | Qt::BottomEdge), Qt::SizeFDiagCursor);
    EXPECT_EQ(PanelEdges::cursorFor(Qt::LeftEdge | Qt::BottomEdge), Qt::SizeBDiagCursor);
}

} // namespace
} // namespace tivora
