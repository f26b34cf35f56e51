/*
 * Computes the frame of a drop-down menu from plain rectangles: first the side with its free room,
 * then the height, width and position on that side.
 */
#include "models/PanelMenuPlacement.h"

#include <algorithm>

namespace tivora {

PanelMenuPlacement PanelMenuPlacement::compute(const QRect& anchor, std::optional<QRect> visibleFrame,
                                               const QSize& content, const Metrics& metrics) {
    const QRect visible = visibleFrame.value_or(anchor);
    // Edges as coordinates of the pixel boundaries (QRect::bottom() is the last row, not the edge).
    const int anchorTop = anchor.y();
    const int anchorBottom = anchor.y() + anchor.height();
    const int visibleTop = visible.y();
    const int visibleBottom = visible.y() + visible.height();
    const int visibleRight = visible.x() + visible.width();

    const int spaceBelow = visibleBottom - anchorBottom - metrics.gap - metrics.screenMargin;
    const int spaceAbove = anchorTop - visibleTop - metrics.gap - metrics.screenMargin;
    // With the default metrics, a visible area from y 0 to 1000, a control at 900 with height 30
    // and content 200 high, 58 are free below and 888 above, so the menu opens above, at y 696.
    const bool above = spaceBelow < content.height() && spaceBelow < spaceAbove;
    const int space = above ? spaceAbove : spaceBelow;

    // The room can be negative; minimumHeight then wins, and the menu may reach past the margin.
    const int height = std::min(std::max(space, metrics.minimumHeight), content.height());
    const int width = std::max(content.width(), anchor.width());
    const int x = std::min(anchor.x(), visibleRight - width - metrics.screenMargin);
    const int y = above ? anchorTop - metrics.gap - height : anchorBottom + metrics.gap;
    return {QRect(x, y, width, height), above};
}

} // namespace tivora
