#pragma once

#include <QPoint>
#include <QRect>
#include <span>

namespace tivora {

// The window system counts in device pixels; the program's windows are placed in Qt's device-independent
// pixels, which differ on a scaled desktop (QT_SCALE_FACTOR, Xft.dpi). Qt keeps each screen's top-left
// corner the same in both and scales the rest of the screen about it.
namespace DevicePixels {

// One screen as Qt reports it: its geometry in device-independent pixels and its scale.
struct Screen {
    QRect geometry;
    double devicePixelRatio = 1.0;

    // The screen's area in device pixels.
    QRect nativeGeometry() const;
};

// `native`, a position in device pixels, in device-independent pixels: scaled about the top-left corner
// of the screen that holds it (the first screen when none does). Unchanged without screens.
QPoint toDeviceIndependent(QPoint native, std::span<const Screen> screens);

} // namespace DevicePixels

} // namespace tivora
