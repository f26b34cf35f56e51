/*
 * Reads geometry and scale factor from Qt's current screens on each conversion and keeps no copy,
 * so a changed monitor layout applies to the next point.
 */
#include "app/DesktopCoordinates.h"

#include <QGuiApplication>
#include <QScreen>

namespace tivora::DesktopCoordinates {

std::vector<DevicePixels::Screen> screens() {
    std::vector<DevicePixels::Screen> result;
    for (const QScreen* screen : QGuiApplication::screens()) {
        result.push_back({screen->geometry(), screen->devicePixelRatio()});
    }
    return result;
}

QPoint fromDevicePixels(QPoint native) {
    return DevicePixels::toDeviceIndependent(native, screens());
}

} // namespace tivora::DesktopCoordinates
