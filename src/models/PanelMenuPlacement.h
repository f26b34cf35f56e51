#pragma once

#include <QRect>
#include <QSize>
#include <optional>

namespace tivora {

// Where a drop-down menu opens relative to the control it belongs to, in screen coordinates with y
// growing downwards.
struct PanelMenuPlacement {
    // Distances in device-independent pixels (the defaults are the unscaled sizes).
    struct Metrics {
        int gap = 4;            // between the control and the menu
        int screenMargin = 8;   // kept from the visible frame's edges
        int minimumHeight = 60; // the menu is never lower than this unless its content is
    };

    QRect frame;
    bool opensAbove = false;

    // `anchor`: the control's rectangle; `visibleFrame`: the available area of its screen (none when
    // there is no screen: the control's rectangle stands in for it); `content`: the menu's natural size.
    //
    // The menu opens above only when the room below is smaller than the content and smaller than the
    // room above. Its height is the room on that side, at least `minimumHeight`, at most the content's
    // height; its width is at least the control's. It is left-aligned with the control and moved left
    // only as far as needed to keep the margin from the right edge (the left edge is not checked).
    static PanelMenuPlacement compute(const QRect& anchor, std::optional<QRect> visibleFrame,
                                      const QSize& content, const Metrics& metrics);
};

} // namespace tivora
