/*
 * Finds the screen under a native position by scaling screen sizes up to device pixels, then
 * divides the position's offset from that screen's corner by its ratio.
 */
#include "platform/DevicePixels.h"

#include <cmath>

namespace tivora::DevicePixels {

QRect Screen::nativeGeometry() const {
    return {geometry.topLeft(), QSize(static_cast<int>(std::lround(geometry.width() * devicePixelRatio)),
                                      static_cast<int>(std::lround(geometry.height() * devicePixelRatio)))};
}

QPoint toDeviceIndependent(QPoint native, std::span<const Screen> screens) {
    if (screens.empty()) {
        return native;
    }
    const Screen* holder = &screens.front();
    for (const Screen& screen : screens) {
        if (screen.nativeGeometry().contains(native)) {
            holder = &screen;
            break;
        }
    }
    // A ratio of zero or less counts as 1, so the divisions below stay defined.
    const double ratio = holder->devicePixelRatio > 0 ? holder->devicePixelRatio : 1.0;
    const QPoint origin = holder->geometry.topLeft();
    // With the corner at (1920, 0) and ratio 2, native (2021, 51) has offset (101, 51) and becomes
    // (1970, 25).
    const QPoint offset = native - origin;
    // Down, not to the nearest: the last device pixel of a scaled screen still lies on it.
    return origin + QPoint(static_cast<int>(std::floor(offset.x() / ratio)),
                           static_cast<int>(std::floor(offset.y() / ratio)));
}

} // namespace tivora::DevicePixels
