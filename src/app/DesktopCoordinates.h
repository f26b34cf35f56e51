#pragma once

#include "platform/DevicePixels.h"

#include <QPoint>
#include <vector>

namespace tivora {

// The screens of this program's desktop as Qt places windows on them, and the conversion of the window
// system's device pixels (the desktop-wide click monitor's positions) into those coordinates.
namespace DesktopCoordinates {

std::vector<DevicePixels::Screen> screens();
QPoint fromDevicePixels(QPoint native);

} // namespace DesktopCoordinates

} // namespace tivora
