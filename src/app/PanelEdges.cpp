/*
 * Turns a pointer position near a window's border into edges, and a drag of those edges into a new
 * rectangle. The functions keep no state: the edges that hit reports are the kind of value
 * cursorFor and resized take. The result of resized is always worked out from the starting
 * rectangle, so its delta is the whole movement since the drag began, not the last step.
 */
#include "app/PanelEdges.h"

#include <algorithm>

namespace tivora::PanelEdges {

Qt::Edges hit(QPoint position, QSize size) {
    const int x = position.x();
    const int y = position.y();
    const int width = size.width();
    const int height = size.height();
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return {};
    }
    const bool nearLeft = x < margin;
    const bool nearRight = x >= width - margin;
    const bool nearTop = y < margin;
    const bool nearBottom = y >= height - margin;
    if (!nearLeft && !nearRight && !nearTop && !nearBottom) {
        return {};
    }
    // In a 500 × 550 window a press at (10, 2) is near the top only, but 10 lies within the corner
    // reach of 16, so it takes left and top together.
    Qt::Edges edges;
    // Along the left or right edge, the ends of it take the top or bottom too; likewise along the top
    // and bottom edges.
    if (nearLeft || (x < cornerReach && (nearTop || nearBottom))) {
        edges |= Qt::LeftEdge;
    }
    if (nearRight || (x >= width - cornerReach && (nearTop || nearBottom))) {
        edges |= Qt::RightEdge;
    }
    if (nearTop || (y < cornerReach && (nearLeft || nearRight))) {
        edges |= Qt::TopEdge;
    }
    if (nearBottom || (y >= height - cornerReach && (nearLeft || nearRight))) {
        edges |= Qt::BottomEdge;
    }
    // A window narrower or lower than two margins: the nearer side wins.
    if ((edges & Qt::LeftEdge) && (edges & Qt::RightEdge)) {
        // Opposite edges can also meet through the corner reach: 20 wide, a press at (10, 0) takes
        // left and right, and since 10 is not below 20 / 2 the right edge stays.
        edges &= ~Qt::Edges(x < width / 2 ? Qt::RightEdge : Qt::LeftEdge);
    }
    if ((edges & Qt::TopEdge) && (edges & Qt::BottomEdge)) {
        edges &= ~Qt::Edges(y < height / 2 ? Qt::BottomEdge : Qt::TopEdge);
    }
    return edges;
}

namespace {

// One axis: `low` and `high` are the edges' coordinates as [low, high) with `high` exclusive.
struct Span {
    int low;
    int high;
};

Span resizeAxis(Span start, bool moveLow, bool moveHigh, int delta, int least, int most, Span room) {
    Span span = start;
    const int leastSize = std::max(least, 0);
    // std::clamp needs its lower bound not above its upper one, so a maximum below the minimum is
    // raised to it.
    const int mostSize = std::max(most, leastSize);
    if (moveHigh) {
        // Out to the room's edge, or to where the edge already was when that lies further out.
        const int outer = std::max(room.high, start.high);
        const int high = std::min(start.high + delta, outer);
        // The size limits are applied after the room, so they win over it. From [100, 600) with
        // delta 300, room up to 800 and at most 600 wide, 900 becomes 800, then 700.
        span.high = std::clamp(high, start.low + leastSize, start.low + mostSize);
    } else if (moveLow) {
        const int outer = std::min(room.low, start.low);
        const int low = std::max(start.low + delta, outer);
        span.low = std::clamp(low, start.high - mostSize, start.high - leastSize);
    }
    return span;
}

} // namespace

QRect resized(const QRect& start, Qt::Edges edges, QPoint delta, QSize minimum, QSize maximum,
              const QRect& available) {
    // The exclusive end is left plus width because QRect::right() lies one pixel less.
    const Span horizontal = resizeAxis({start.left(), start.left() + start.width()}, edges & Qt::LeftEdge,
                                       edges & Qt::RightEdge, delta.x(), minimum.width(), maximum.width(),
                                       {available.left(), available.left() + available.width()});
    const Span vertical = resizeAxis({start.top(), start.top() + start.height()}, edges & Qt::TopEdge,
                                     edges & Qt::BottomEdge, delta.y(), minimum.height(), maximum.height(),
                                     {available.top(), available.top() + available.height()});
    return QRect(QPoint(horizontal.low, vertical.low),
                 QSize(horizontal.high - horizontal.low, vertical.high - vertical.low));
}

Qt::CursorShape cursorFor(Qt::Edges edges) {
    const bool left = edges & Qt::LeftEdge;
    const bool right = edges & Qt::RightEdge;
    const bool top = edges & Qt::TopEdge;
    const bool bottom = edges & Qt::BottomEdge;
    // Corners come first: each also holds a single side that the tests below would match.
    if ((left && top) || (right && bottom)) {
        return Qt::SizeFDiagCursor;
    }
    if ((right && top) || (left && bottom)) {
        return Qt::SizeBDiagCursor;
    }
    if (left || right) {
        return Qt::SizeHorCursor;
    }
    if (top || bottom) {
        return Qt::SizeVerCursor;
    }
    return Qt::ArrowCursor;
}

} // namespace tivora::PanelEdges
