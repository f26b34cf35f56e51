#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

namespace tivora {

// Resizing the frameless panel by its edges: which edges a press near the border takes, and the
// geometry a drag of those edges gives.
namespace PanelEdges {

// How close to the border a press takes an edge.
constexpr int margin = 5;
// How far along an edge from a corner the press takes the corner too. More than the margin: the panel's
// rounded corners are cut off where no compositor blends them, so the very corner cannot be pressed.
constexpr int cornerReach = 16;

// The edges of a window of `size` that a press at `position` (in the window, y downwards) takes: none
// away from the border, one along an edge, two near a corner.
Qt::Edges hit(QPoint position, QSize size);

// The geometry after dragging `edges` of `start` by `delta`: the opposite edges stay where they are,
// the size stays within `minimum` and `maximum`, and a dragged edge never goes past `available` (the
// screen's area without panels), or, when it already lay past it, not further out than it was.
QRect resized(const QRect& start, Qt::Edges edges, QPoint delta, QSize minimum, QSize maximum,
              const QRect& available);

// The pointer's shape over `edges`; the arrow for none.
Qt::CursorShape cursorFor(Qt::Edges edges);

} // namespace PanelEdges

} // namespace tivora
