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

// The room a panel has at `anchor`: the available area's width, and the height between the anchor's gap
// and the far edge of the area (the panel has no frame: a part past the screen edge, its footer or its
// resize grip, would be out of reach).
QSize room(const QRect& anchor, const QRect& availableArea);

} // namespace PanelAnchor

} // namespace tivora
