/*
 * Plain rectangle arithmetic for placing the panel, with no state kept between calls. Placement
 * and available room repeat the same test (is the anchor's centre below the area's centre?) and
 * share one gap, so they must change together, or a panel sized to the room would no longer fit.
 */
#include "app/PanelAnchor.h"

#include <algorithm>

namespace tivora::PanelAnchor {

namespace {
constexpr int gap = 10;
constexpr int rightMargin = 10;
} // namespace

QRect choose(const QRect& trayIconGeometry, const std::optional<QPoint>& pointerAtClick,
             const std::optional<QRect>& lastAnchor, const QRect& availableArea) {
    if (trayIconGeometry.isValid() && !trayIconGeometry.isEmpty()) {
        return trayIconGeometry;
    }
    if (pointerAtClick) {
        return QRect(*pointerAtClick, QSize(1, 1));
    }
    if (lastAnchor) {
        return *lastAnchor;
    }
    return QRect(availableArea.right(), availableArea.top(), 1, 1);
}

QPoint position(const QRect& anchor, const QSize& panelSize, const QRect& availableArea) {
    const int width = panelSize.width();
    const int height = panelSize.height();
    // Integer centre of the anchor, the way the icon's own centre is drawn.
    int x = anchor.x() + anchor.width() / 2 - width / 2;
    const bool anchorInLowerHalf = anchor.center().y() > availableArea.center().y();
    const int y = anchorInLowerHalf ? anchor.top() - height - gap : anchor.bottom() + 1 + gap;
    const int availableRightEdge = availableArea.x() + availableArea.width();
    if (x + width > availableRightEdge - rightMargin) {
        // With a 1920-wide area from 0 and a 400-wide panel at the corner anchor x = 1919,
        // centring gives 1719; 2119 exceeds 1910, so x becomes 1510.
        x = availableRightEdge - width - rightMargin;
    }
    if (x < availableArea.left()) {
        x = availableArea.left();
    }
    return {x, y};
}

QSize room(const QRect& anchor, const QRect& availableArea) {
    const bool anchorInLowerHalf = anchor.center().y() > availableArea.center().y();
    // In a 1080-high area from 0, an anchor with top 1056 leaves 1046, which puts a panel of that
    // height at y = 0.
    const int height = anchorInLowerHalf ? anchor.top() - gap - availableArea.top()
                                         : availableArea.bottom() - anchor.bottom() - gap;
    return {availableArea.width(), std::max(height, 1)};
}

} // namespace tivora::PanelAnchor
