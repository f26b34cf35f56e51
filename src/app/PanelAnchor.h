#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

namespace tivora {

// Where the panel opens. The tray reports the icon's geometry only when the tray host embeds it
// (XEmbed); other hosts report nothing, so the pointer at the click stands in for the icon.
namespace PanelAnchor {

// The rectangle the panel hangs from, in this order: the tray icon's geometry; a 1×1 rectangle at the
// pointer when the icon was clicked; the last anchor used; the top right corner of the available area.
QRect choose(const QRect& trayIconGeometry, const std::optional<QPoint>& pointerAtClick,
             const std::optional<QRect>& lastAnchor, const QRect& availableArea);

// The panel's top-left corner (y downwards) for a panel of `panelSize` hanging from `anchor`: centred
// under it with a 10-pixel gap, or above it when the anchor sits in the lower half of the area (a
// bottom panel). The right edge stays 10 pixels inside the available area; the left edge never goes
// past it, and wins when the panel is wider than the area.
QPoint position(const QRect& anchor, const QSize& panelSize, const QRect& availableArea);

// The size a resizable panel takes at `anchor`: `panelSize` with its height lowered to the room
// between the anchor's gap and the far edge of the available area, and its width to the area's width,
// never below `minimumSize`. The panel has no frame: a part past the screen edge (its footer, its
// resize grip) would be out of reach.
QSize fittedSize(const QRect& anchor, const QSize& panelSize, const QSize& minimumSize,
                 const QRect& availableArea);

} // namespace PanelAnchor

} // namespace tivora
